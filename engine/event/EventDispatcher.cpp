/*
 * Keeps listeners in one vector per listener id, split into fixed-priority and scene-graph lists,
 * and offers each event to them in order until one stops it. Changes only mark an id dirty; its
 * lists are sorted when a later dispatch of that id begins. While a dispatch runs, the lists keep
 * their entries: additions wait in a queue, removed listeners are just marked unregistered, and
 * the outermost dispatch applies both at its end. The dispatcher holds one reference per
 * registration and drops it only after its lists are consistent again. Touch and mouse events
 * reach scene-graph listeners through the running scene's cameras, other kinds directly.
 */
#include "event/EventDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "base/ReplaceableCallback.h"
#include "event/EventCustom.h"
#include "event/EventListenerAcceleration.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerFocus.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/EventTouch.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace engine {

namespace {
namespace event_dispatcher {

/// Ids that removeAllEventListeners leaves alone: the engine's own life-cycle notifications.
const char* const kEventDispatcherInternalIDs[] = {
    "event_come_to_foreground",
    "event_come_to_background",
    "event_renderer_recreated",
};

constexpr std::size_t kEventDispatcherListCapacity = 100;
constexpr std::size_t kEventDispatcherPendingCapacity = 50;

/// Keeps the dispatch depth raised for the lifetime of one dispatchEvent call.
class EventDispatcherDepthGuard {
public:
    explicit EventDispatcherDepthGuard(int& depth) : _depth(depth) { ++_depth; }
    // Runs also when a callback throws, so the depth cannot stay raised and leave later changes
    // queued for good.
    ~EventDispatcherDepthGuard() { --_depth; }
    EventDispatcherDepthGuard(const EventDispatcherDepthGuard&) = delete;
    EventDispatcherDepthGuard& operator=(const EventDispatcherDepthGuard&) = delete;

private:
    int& _depth;
};

}  // namespace event_dispatcher
}  // namespace

// Marks a listener list as walked for the guard's lifetime.
class EventDispatcher::WalkGuard {
public:
    // `id` must outlive the guard (it is the dispatched event's or a static one).
    WalkGuard(EventDispatcher& dispatcher, const EventListener::ListenerID& id) : _walked(dispatcher._walkedListenerIDs)
    {
        // Sorted before the id is marked, because sortEventListeners skips marked ids. A nested
        // dispatch of the same id then finds the mark and leaves the order alone, so the positions
        // held by the outer walk stay valid.
        dispatcher.sortEventListeners(id);
        _walked.push_back(&id);
    }
    // Guards are destroyed in reverse order of creation, also with nested dispatches, so the last
    // entry is the one this guard pushed.
    ~WalkGuard() { _walked.pop_back(); }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    std::vector<const EventListener::ListenerID*>& _walked;
};

namespace {
namespace event_dispatcher {

bool isEligible(const EventListener* listener)
{
    // A listener removed during the dispatch still sits in its list until the end; the registered
    // flag is what keeps it from being called.
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

/// Whether `listener` is of the kind that handles events of `type`: a custom listener or event
/// may carry the id of another kind, and neither can read the other's event.
bool handlesEventType(const EventListener* listener, Event::Type type)
{
    switch (type) {
    case Event::Type::TOUCH: break;  // offered by the touch walk, which checks the kinds
    case Event::Type::KEYBOARD: return listener->getType() == EventListener::Type::KEYBOARD;
    case Event::Type::ACCELERATION:
        return listener->getType() == EventListener::Type::ACCELERATION;
    case Event::Type::MOUSE: return listener->getType() == EventListener::Type::MOUSE;
    case Event::Type::FOCUS: return listener->getType() == EventListener::Type::FOCUS;
    case Event::Type::GAME_CONTROLLER:
        return listener->getType() == EventListener::Type::GAME_CONTROLLER;
    case Event::Type::CUSTOM: return listener->getType() == EventListener::Type::CUSTOM;
    }
    return false;
}

/// Erases the first occurrence of `value`; true when there was one.
template <typename T>
bool eraseFirst(std::vector<T>& list, const T& value)
{
    auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace event_dispatcher
}  // namespace

/// Holds the references the dispatcher gives up during one operation and drops them when the
/// operation is over: a listener's destructor may reach back into the dispatcher (through a
/// node it owned), which must not happen while a list is being changed.
class EventDispatcher::ReleaseLater {
public:
    ReleaseLater() = default;
    ReleaseLater(const ReleaseLater&) = delete;
    ReleaseLater& operator=(const ReleaseLater&) = delete;
    ~ReleaseLater()
    {
        for (EventListener* listener : _listeners) listener->release();
    }
    void add(EventListener* listener) { _listeners.push_back(listener); }

private:
    std::vector<EventListener*> _listeners;
};

// ---- EventListenerVector ----------------------------------------------------------------------

void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    // Priority 0 marks a scene-graph listener, so the priority must be set before the listener
    // gets here.
    auto& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    // The first listener reserves 100 slots at once, so a list reallocates only beyond 100
    // entries.
    if (list.capacity() < event_dispatcher::kEventDispatcherListCapacity) list.reserve(event_dispatcher::kEventDispatcherListCapacity);
    list.push_back(listener);
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners()
{
    // Swapping with an empty temporary frees the storage, which clear() would keep.
    std::vector<EventListener*>().swap(_sceneGraphListeners);
}

void EventDispatcher::EventListenerVector::clearFixedListeners()
{
    std::vector<EventListener*>().swap(_fixedListeners);
    // The negative count describes the sorted fixed list and must not outlive its entries, or the
    // next walk would use a wrong boundary.
    _negativeCount = 0;
}

// ---- Lifetime ---------------------------------------------------------------------------------

EventDispatcher::EventDispatcher()
{
    _toAddedListeners.reserve(event_dispatcher::kEventDispatcherPendingCapacity);
    _toRemovedListeners.reserve(event_dispatcher::kEventDispatcherPendingCapacity);
    for (const char* id : event_dispatcher::kEventDispatcherInternalIDs) _internalCustomListenerIDs.insert(id);
}

EventDispatcher::~EventDispatcher()
{
    // With this set emptied, removeAllEventListeners no longer spares the engine's own ids.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
    // removeAllEventListeners goes by the ids in the map, so a pending listener under another id
    // is still queued here with its reference.
    for (EventListener* listener : _toAddedListeners) listener->release();
    _toAddedListeners.clear();
}

// ---- Registration -----------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) return;
    // Node, priority and flags are stored in the listener itself, so it can hold only one
    // registration at a time.
    if (listener->isRegistered()) {
        log("EventDispatcher: listener '%s' is already registered",
            listener->getListenerID().c_str());
        return;
    }
    if (!listener->checkAvailable()) return;
    // The state is complete before addEventListener runs, because forceAddEventListener chooses
    // the list by the priority and files the listener under its node.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    // Paused until its node runs, also when it heard events under an earlier registration.
    listener->setPaused(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: listener '%s' is already registered",
            listener->getListenerID().c_str());
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // No node will ever resume a fixed-priority listener, so it has to start unpaused.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places the listener behind the negative priorities and the scene-graph listeners.
    // Listeners added this way are called in order of registration, since they share one priority
    // and the sort is stable.
    if (listener) addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener)
{
    // This is the registration's single reference. It moves with the listener from the queue to
    // the map, so forceAddEventListener must not retain again.
    listener->retain();
    // Pushing into a list during a walk could reallocate it or let a new listener hear the event
    // in progress, so additions wait for updateListeners.
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _toAddedListeners.push_back(listener);
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const EventListener::ListenerID& id = listener->getListenerID();
    auto& listeners = _listenerMap[id];
    if (!listeners) listeners = std::make_unique<EventListenerVector>();
    listeners->push_back(listener);

    if (listener->getFixedPriority() != 0) {
        setDirty(id, FIXED_PRIORITY);
        return;
    }
    setDirty(id, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    associateNodeAndEventListener(node, listener);
    // On a running node the listener hears events from now on; otherwise it stays paused until the
    // node's listeners are resumed. This needs the node map entry made just above, through which
    // the listener is found.
    if (node->isRunning()) resumeEventListenersForTarget(node);
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end()) return;
    event_dispatcher::eraseFirst(found->second, listener);
    // No empty entry may stay: setDirtyForNode and visitTarget take the presence of an entry as
    // the sign that a node has listeners.
    if (found->second.empty()) _nodeListenersMap.erase(found);
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag)
{
    // Flags accumulate, so changes to both lists before the next dispatch are handled by one call
    // of sortEventListeners.
    _priorityDirtyFlagMap[listenerID] |= flag;
}

EventDispatcher::EventListenerVector* EventDispatcher::findListeners(
    const EventListener::ListenerID& listenerID)
{
    auto found = _listenerMap.find(listenerID);
    return found == _listenerMap.end() ? nullptr : found->second.get();
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const
{
    auto registered = [](const std::vector<EventListener*>& list) {
        // Listeners removed during the running dispatch are still listed, but no longer count as
        // registered.
        return std::any_of(list.begin(), list.end(),
                           [](EventListener* l) { return l->isRegistered(); });
    };
    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end() && (registered(found->second->fixedListeners()) ||
                                        registered(found->second->sceneGraphListeners())))
        return true;
    // Listeners queued during a dispatch count too, although they cannot hear an event yet.
    return std::any_of(_toAddedListeners.begin(), _toAddedListeners.end(),
                       [&](EventListener* l) { return l->getListenerID() == listenerID; });
}

// ---- Removal ----------------------------------------------------------------------------------

bool EventDispatcher::removeFromList(std::vector<EventListener*>& list, EventListener* listener,
                                     ReleaseLater& releases)
{
    auto found = std::find(list.begin(), list.end(), listener);
    if (found == list.end()) return false;
    // Removed once already during this dispatch: it is on its way out.
    if (!listener->isRegistered() && _inDispatch > 0) return true;

    // From here on isEligible rejects the listener, so it receives nothing more even though a
    // running dispatch keeps it in the list.
    listener->setRegistered(false);
    if (Node* node = listener->getAssociatedNode()) {
        // The node link is cut at once, also during a dispatch, so the node may go away before the
        // listener is taken out of its list. The walks then see a null node and skip it or report
        // no target.
        dissociateNodeAndEventListener(node, listener);
        listener->setAssociatedNode(nullptr);
    }
    if (_inDispatch == 0) {
        list.erase(found);
        releases.add(listener);
    } else {
        // The reference is kept until the end of the outermost dispatch, because the walks still
        // hold this pointer in their lists.
        _toRemovedListeners.push_back(listener);
    }
    return true;
}

// Searches each id's vector, scene-graph list first, then the pending additions. The listener may
// be destroyed by the time this returns, if the dispatcher held the last reference.
void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) return;

    ReleaseLater releases;
    bool found = false;
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        EventListenerVector& listeners = *it->second;
        const EventListener::ListenerID id = it->first;
        if (removeFromList(listeners.sceneGraphListeners(), listener, releases)) {
            found = true;
            setDirty(id, SCENE_GRAPH_PRIORITY);
        } else if (removeFromList(listeners.fixedListeners(), listener, releases)) {
            found = true;
            setDirty(id, FIXED_PRIORITY);
        }
        // An emptied vector goes at once only when no dispatch may be walking it; otherwise
        // the end of the outermost dispatch sweeps it.
        if (listeners.empty() && _inDispatch == 0) {
            // The dirty flag just set goes as well, since nothing is left to sort under this id.
            _priorityDirtyFlagMap.erase(id);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
        // Only checked after the iterator step, so that a vector emptied by this removal is
        // dropped before the search ends.
        if (found) return;
    }
    // Reached only when no list held the listener, as it may still be waiting to be added.
    removeFromPendingAdditions([listener](EventListener* pending) { return pending == listener; },
                               releases);
}

void EventDispatcher::removeFromPendingAdditions(const std::function<bool(EventListener*)>& matches,
                                                 ReleaseLater& releases)
{
    // No walk runs over this queue, so entries are erased at once even during a dispatch. They
    // were never filed under their node, so there is no node map entry to undo.
    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();) {
        EventListener* listener = *it;
        if (!matches(listener)) {
            ++it;
            continue;
        }
        listener->setRegistered(false);
        // Cleared only after `matches` has run, because one caller's test compares the associated
        // node.
        listener->setAssociatedNode(nullptr);
        it = _toAddedListeners.erase(it);
        releases.add(listener);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) return;
    // Both containers are keyed by the node's address, which must not stay behind when the node is
    // about to be destroyed.
    _nodePriorityMap.erase(node);
    _dirtyNodes.erase(node);

    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end()) {
        // Works on a copy, because each removal takes the listener out of this vector and the last
        // one erases the map entry that owns it.
        const std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners) removeEventListener(listener);
    }
    ReleaseLater releases;
    // Pending listeners are not in the node map yet, so they have to be found through their own
    // node pointer.
    removeFromPendingAdditions([node](EventListener* l) { return l->getAssociatedNode() == node; },
                               releases);

    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID)
{
    ReleaseLater releases;
    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end()) {
        auto unregisterAll = [this, &releases](std::vector<EventListener*>& list) {
            for (auto it = list.begin(); it != list.end();) {
                EventListener* listener = *it;
                const bool wasRegistered = listener->isRegistered();
                // Unregistered before anything else, so that a running walk skips the listener
                // from this moment. The earlier state is kept in `wasRegistered` to avoid
                // recording the same removal twice.
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (_inDispatch == 0) {
                    it = list.erase(it);
                    releases.add(listener);
                } else {
                    // The end of the outermost dispatch takes it out, whatever event it carries;
                    // once, however often it is removed meanwhile.
                    if (wasRegistered) _toRemovedListeners.push_back(listener);
                    ++it;
                }
            }
        };
        unregisterAll(found->second->sceneGraphListeners());
        unregisterAll(found->second->fixedListeners());
        // The remaining entries are all unregistered, so their order no longer matters; a new
        // registration under this id sets the flag again.
        _priorityDirtyFlagMap.erase(listenerID);
        // During a dispatch the vector stays, because a walk may hold a pointer to it.
        if (_inDispatch == 0) _listenerMap.erase(found);
    }
    removeFromPendingAdditions(
        [&listenerID](EventListener* l) { return l->getListenerID() == listenerID; }, releases);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    removeEventListenersForListenerID(eventName);
}

void EventDispatcher::removeAllEventListeners()
{
    bool clearMap = true;
    // The ids are collected first, because removing an id can erase its map entry and would
    // invalidate the iterator of the loop below.
    std::vector<EventListener::ListenerID> ids;
    for (const auto& entry : _listenerMap) {
        if (_internalCustomListenerIDs.count(entry.first))
            clearMap = false;
        else
            ids.push_back(entry.first);
    }
    for (const auto& id : ids) removeEventListenersForListenerID(id);
    // Outside a dispatch, each removal above has already erased its own entry; during one, the
    // vectors must outlive the walks that point to them.
    if (clearMap && _inDispatch == 0) _listenerMap.clear();
}

// ---- Pausing and ordering ---------------------------------------------------------------------

void EventDispatcher::setPausedForTarget(Node* node, bool paused, bool recursive)
{
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* listener : found->second) listener->setPaused(paused);
    }
    // Listeners queued during a dispatch are not in the node map yet. Without this pass a pause
    // requested meanwhile would miss them.
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == node) listener->setPaused(paused);
    }
    // A node that starts to run may have a new place in the scene, so the order of its listeners
    // and of those below it is worked out again. Pausing changes no order.
    if (!paused) setDirtyForNode(node);
    if (recursive) {
        for (Node* child : node->getChildren()) setPausedForTarget(child, paused, true);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    if (node) setPausedForTarget(node, true, recursive);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    if (node) setPausedForTarget(node, false, recursive);
}

void EventDispatcher::setDirtyForNode(Node* node)
{
    if (!node) return;
    // Nodes without listeners are left out, but their children are still visited, as a descendant
    // may have some.
    if (_nodeListenersMap.count(node)) _dirtyNodes.insert(node);
    for (Node* child : node->getChildren()) setDirtyForNode(child);
}

// Turns changed nodes into dirty listener ids. A node with a touch and a keyboard listener marks
// both ids, and each is sorted when it is next dispatched.
void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    for (Node* node : _dirtyNodes) {
        auto found = _nodeListenersMap.find(node);
        // The node may have lost its last listener since it was marked.
        if (found == _nodeListenersMap.end()) continue;
        for (EventListener* listener : found->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    // Sorting a list that an outer dispatch is walking would make it skip some listeners and call
    // others twice. The dirty flag stays set, so the sort happens at a later dispatch.
    if (std::any_of(_walkedListenerIDs.begin(), _walkedListenerIDs.end(),
                    [&](const EventListener::ListenerID* walked) { return *walked == listenerID; })) {
        return;
    }
    auto found = _priorityDirtyFlagMap.find(listenerID);
    if (found == _priorityDirtyFlagMap.end() || found->second == NONE) return;
    const unsigned flag = found->second;
    // Cleared before sorting, because the branch without a running scene sets its flag again and
    // that must survive.
    found->second = NONE;

    if (flag & FIXED_PRIORITY) sortEventListenersOfFixedPriority(listenerID);
    if (flag & SCENE_GRAPH_PRIORITY) {
        if (Scene* scene = Director::getInstance()->getRunningScene())
            sortEventListenersOfSceneGraphPriority(listenerID, scene);
        else
            setDirty(listenerID, SCENE_GRAPH_PRIORITY);  // sorted once a scene runs
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (!listeners) return;
    auto& fixed = listeners->fixedListeners();
    // Stable, so that listeners of equal priority keep their order of registration.
    std::stable_sort(fixed.begin(), fixed.end(), [](EventListener* a, EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    auto firstNonNegative = std::find_if(
        fixed.begin(), fixed.end(), [](EventListener* l) { return l->getFixedPriority() >= 0; });
    // The boundary splits the fixed list for the walks: sorted priorities -5, -1, 2 give a count
    // of 2, so two listeners come before the scene graph and one after it.
    listeners->setNegativeCount(static_cast<std::size_t>(firstNonNegative - fixed.begin()));
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(
    const EventListener::ListenerID& listenerID, Node* root)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (!listeners || listeners->sceneGraphListeners().empty()) return;

    // Ranks are rebuilt from scratch on each sort. They start at 1, which leaves 0 for nodes that
    // the visit does not find.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    visitTarget(root, true);

    auto priorityOf = [this](EventListener* listener) {
        auto found = _nodePriorityMap.find(listener->getAssociatedNode());
        // A node outside the running scene gets 0 and so sorts behind the ranked ones.
        return found == _nodePriorityMap.end() ? 0 : found->second;
    };
    auto& sceneGraph = listeners->sceneGraphListeners();
    // Higher ranks come first, so listeners on nodes visited later, which lie further in front,
    // hear the event before those behind them. Listeners of one node keep their order of
    // registration.
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [&](EventListener* a, EventListener* b) {
        return priorityOf(a) > priorityOf(b);
    });
}

// Ranks the nodes that have listeners: children with a negative local z, then the node itself,
// then the other children. With equal global z, a root with child A at -1 and child B at 0 gives A
// 1, root 2 and B 3, so B is served first. Nodes are first collected by global z, and only the
// root call hands out the ranks.
void EventDispatcher::visitTarget(Node* node, bool isRoot)
{
    // The split below relies on children being in order of local z, which this call settles.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const std::size_t count = children.size();

    std::size_t i = 0;
    for (; i < count; ++i) {
        Node* child = children.at(i);
        // Stops at the first child that does not belong behind its parent; the second loop goes on
        // from the same index.
        if (!child || child->getLocalZOrder() >= 0) break;
        visitTarget(child, false);
    }
    if (_nodeListenersMap.count(node))
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    for (; i < count; ++i) {
        if (Node* child = children.at(i)) visitTarget(child, false);
    }

    // Recursive calls only collect. Ranking has to wait for the whole tree, since a node deep in
    // it may share a global z with one visited much earlier.
    if (!isRoot) return;
    for (const auto& bucket : _globalZOrderNodeMap) {
        for (Node* ranked : bucket.second) _nodePriorityMap[ranked] = ++_nodePriorityIndex;
    }
    // Emptied for the next sort, which would otherwise rank these nodes again.
    _globalZOrderNodeMap.clear();
}

// ---- Dispatch ---------------------------------------------------------------------------------

const EventListener::ListenerID& EventDispatcher::listenerIDForEvent(Event* event)
{
    // Static, because the function returns a reference and the walk guard keeps the address of the
    // id for the length of the walk.
    static const EventListener::ListenerID kMouse = "__cc_mouse";
    static const EventListener::ListenerID kController = "__cc_controller";
    static const EventListener::ListenerID kNone;
    switch (event->getType()) {
    case Event::Type::KEYBOARD: return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION: return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE: return kMouse;
    case Event::Type::FOCUS: return EventListenerFocus::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER: return kController;
    case Event::Type::CUSTOM: return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::TOUCH: break;
    }
    // Touch events use two listener ids, so dispatchEvent and updateListeners handle them
    // separately before asking for one.
    return kNone;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    // The director and animations send one event object again and again: a stop belongs to
    // the dispatch that saw it.
    event->_isStopped = false;
    // Must run before the walk guard, whose sort reads the flags set here.
    updateDirtyFlagForSceneGraph();
    // Lives until the function returns, so updateListeners still runs with the depth raised and
    // sees 1 in the outermost dispatch.
    event_dispatcher::EventDispatcherDepthGuard depth(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        const EventListener::ListenerID& id = listenerIDForEvent(event);
        // The guard ends with this block, before updateListeners changes the lists.
        const WalkGuard walking(*this, id);
        if (EventListenerVector* listeners = findListeners(id)) {
            auto onEvent = [event](EventListener* listener) {
                if (!event_dispatcher::handlesEventType(listener, event->getType())) return false;
                // Set anew for each listener, since the event object is shared by all of them; a
                // fixed-priority listener has no node and gives null.
                event->setCurrentTarget(listener->getAssociatedNode());
                if (listener->_onEvent) listener->_onEvent(event);
                return event->isStopped();
            };
            // Mouse events go through the cameras like touches, so that a callback can rely on the
            // visiting camera when it converts a position.
            if (event->getType() == Event::Type::MOUSE)
                dispatchTouchEventToListeners(listeners, onEvent);
            else
                dispatchEventToListeners(listeners, onEvent);
        }
    }
    updateListeners(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // The event lives on the stack and is gone after the call, so a listener must not keep the
    // pointer. The payload is passed on as it is.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

// Offers the event to the fixed listeners from `position` up to `end`. The caller's position
// advances, so a second call goes on where the first stopped. With three listeners and a negative
// count of 2, the first call covers 0 and 1 and the second covers 2.
bool EventDispatcher::offerToFixedListeners(std::vector<EventListener*>& fixed,
                                            std::size_t& position, std::size_t end,
                                            const ListenerCallback& onEvent)
{
    // The size is checked as well, so a boundary larger than the list cannot lead past its end.
    for (; position < end && position < fixed.size(); ++position) {
        EventListener* listener = fixed[position];
        if (event_dispatcher::isEligible(listener) && onEvent(listener)) return true;
    }
    return false;
}

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const ListenerCallback& onEvent)
{
    auto& fixed = listeners->fixedListeners();
    auto& sceneGraph = listeners->sceneGraphListeners();
    std::size_t position = 0;
    // Order of service: negative priorities, the scene graph, then positive priorities. A true
    // result means the event was stopped, and nothing after it is called.
    if (offerToFixedListeners(fixed, position, listeners->negativeCount(), onEvent)) return;
    for (std::size_t i = 0; i < sceneGraph.size(); ++i) {
        EventListener* listener = sceneGraph[i];
        if (event_dispatcher::isEligible(listener) && onEvent(listener)) return;
    }
    offerToFixedListeners(fixed, position, fixed.size(), onEvent);
}

// Offers the event once per visible camera to the listeners whose node that camera shows. A node
// seen by two cameras can therefore get the same event twice, unless a callback stops it.
bool EventDispatcher::offerToCameras(const std::vector<EventListener*>& sceneGraph,
                                     const ListenerCallback& onEvent)
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || sceneGraph.empty()) return false;

    // Eligibility is settled once, before the first callback. The pointers stay valid throughout,
    // because removals during a dispatch keep their reference until its end.
    std::vector<EventListener*> eligible;
    std::copy_if(sceneGraph.begin(), sceneGraph.end(), std::back_inserter(eligible),
                 event_dispatcher::isEligible);
    std::vector<Camera*> cameras = scene->getCameras();
    // A callback may change the scene and drop a camera, so each one is held until the walk is
    // over.
    for (Camera* camera : cameras) camera->retain();

    bool stopped = false;
    // Goes from the last camera in the list to the first.
    for (auto it = cameras.rbegin(); it != cameras.rend() && !stopped; ++it) {
        Camera* camera = *it;
        if (!camera->isVisible()) continue;
        // Tells callbacks which camera the event is being offered through.
        Camera::setVisitingCamera(camera);
        for (EventListener* listener : eligible) {
            Node* node = listener->getAssociatedNode();
            // The node is null for a listener removed since the copy was made. The masks must
            // share a bit: 3 & 2 is 2, so the listener is asked; 1 & 2 is 0, so it is skipped.
            if (!node || (node->getCameraMask() & camera->getCameraFlag()) == 0) continue;
            if (onEvent(listener)) {
                stopped = true;
                break;
            }
        }
    }
    // Reset after a stop too, so that code outside the walk finds no visiting camera.
    Camera::setVisitingCamera(nullptr);
    for (Camera* camera : cameras) camera->release();
    return stopped;
}

void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners,
                                                    const ListenerCallback& onEvent)
{
    auto& fixed = listeners->fixedListeners();
    std::size_t position = 0;
    // Same three stages as dispatchEventToListeners, with the scene-graph stage going through the
    // cameras.
    if (offerToFixedListeners(fixed, position, listeners->negativeCount(), onEvent)) return;
    if (offerToCameras(listeners->sceneGraphListeners(), onEvent)) return;
    offerToFixedListeners(fixed, position, fixed.size(), onEvent);
}

// Offers each touch on its own to the one-by-one listeners, then what they did not swallow to the
// all-at-once listeners as one set. Claims on touches that ended are cleared last.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    // Both ids are sorted and marked up front, so a nested touch event sent from either phase
    // cannot reorder the lists.
    const WalkGuard walkingOneByOne(*this, EventListenerTouchOneByOne::LISTENER_ID);
    const WalkGuard walkingAllAtOnce(*this, EventListenerTouchAllAtOnce::LISTENER_ID);
    EventListenerVector* oneByOne = findListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnce = findListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOne && !allAtOnce) return;

    TouchWalk walk;
    walk.event = event;
    // The reduced set matters only when both kinds are present; with one kind alone, nothing would
    // read it.
    walk.needsMutableSet = oneByOne && allAtOnce;
    walk.mutableTouches = event->getTouches();

    if (oneByOne) {
        // A separate copy from the reduced set, so erasing swallowed touches there does not
        // disturb this loop.
        const std::vector<Touch*> touches = event->getTouches();
        for (Touch* touch : touches) {
            walk.touch = touch;
            walk.swallowed = false;
            dispatchTouchEventToListeners(oneByOne, [&](EventListener* listener) {
                return offerTouchOneByOne(listener, walk);
            });
            if (event->isStopped()) break;
            // The index points into the shrinking set. For touches a, b, c with a swallowed, the
            // set becomes b, c and the index stays 0, which is now b; if b is not swallowed, the
            // index moves to 1, which is c.
            if (!walk.swallowed) ++walk.touchIndex;
        }
    }

    // When each touch was swallowed, the all-at-once listeners are not called with an empty set.
    if (!event->isStopped() && allAtOnce && !walk.mutableTouches.empty()) {
        dispatchTouchEventToListeners(allAtOnce, [&](EventListener* listener) {
            return offerTouchesAllAtOnce(listener, event, walk.mutableTouches);
        });
    }

    // An ended touch is over for every listener, also for those its end did not reach (paused,
    // disabled, or behind a stop): a later touch at the same address is a new one.
    const EventTouch::EventCode code = event->getEventCode();
    if (oneByOne &&
        (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)) {
        for (auto* list : {&oneByOne->fixedListeners(), &oneByOne->sceneGraphListeners()}) {
            for (EventListener* listener : *list) {
                // A listener of another kind can be filed under this id, and the cast below would
                // be invalid for it.
                if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
                for (Touch* touch : event->getTouches()) event_dispatcher::eraseFirst(claimed, touch);
            }
        }
    }
}

// Offers one touch to one listener; true ends the walk for this touch. A listener has to claim a
// touch when it begins, by returning true from onTouchBegan, and only then gets its later phases.
bool EventDispatcher::offerTouchOneByOne(EventListener* listener, TouchWalk& walk)
{
    if (!listener->isRegistered() ||
        listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
        return false;
    auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
    EventTouch* event = walk.event;
    Touch* touch = walk.touch;
    event->setCurrentTarget(listener->getAssociatedNode());

    bool claimed = false;
    auto& claimedTouches = touchListener->_claimedTouches;
    const EventTouch::EventCode code = event->getEventCode();
    if (code == EventTouch::EventCode::BEGAN) {
        if (touchListener->onTouchBegan) {
            // Through a copy: the callback may replace itself.
            const auto began = touchListener->onTouchBegan;
            claimed = began(touch, event);
            // A listener that removed itself inside the callback records no claim, so none is left
            // over if it is registered again.
            if (claimed && listener->isRegistered()) claimedTouches.push_back(touch);
        }
    } else if (std::find(claimedTouches.begin(), claimedTouches.end(), touch) !=
               claimedTouches.end()) {
        claimed = true;
        switch (code) {
        case EventTouch::EventCode::MOVED:
            callReplaceable(touchListener->onTouchMoved, touch, event);
            break;
        case EventTouch::EventCode::ENDED:
            callReplaceable(touchListener->onTouchEnded, touch, event);
            // Searched again by value after the callback, which may have changed the claims
            // itself, for example through a nested dispatch.
            event_dispatcher::eraseFirst(claimedTouches, touch);
            break;
        case EventTouch::EventCode::CANCELLED:
            callReplaceable(touchListener->onTouchCancelled, touch, event);
            event_dispatcher::eraseFirst(claimedTouches, touch);
            break;
        case EventTouch::EventCode::BEGAN: break;
        }
    }

    // Checked before swallowing: a stop ends the whole event, so the set for the all-at-once
    // listeners no longer matters.
    if (event->isStopped()) return true;
    // A listener that removed itself in its callback swallows nothing, and the touch goes on to
    // the next one.
    if (claimed && listener->isRegistered() && touchListener->isSwallowTouches()) {
        if (walk.needsMutableSet && walk.touchIndex < walk.mutableTouches.size()) {
            // Happens at most once per touch, because returning true below ends its walk.
            // dispatchTouchEvent reads `swallowed` to keep the index in place.
            walk.mutableTouches.erase(walk.mutableTouches.begin() +
                                      static_cast<std::ptrdiff_t>(walk.touchIndex));
            walk.swallowed = true;
        }
        // Later listeners do not see a swallowed touch, also when there is no set to shrink.
        return true;
    }
    return false;
}

// Calls the listener once with the whole remaining set. There is no claiming here, so each phase
// is delivered whether or not the listener got the earlier ones, and only a stop ends the walk.
bool EventDispatcher::offerTouchesAllAtOnce(EventListener* listener, EventTouch* event,
                                            const std::vector<Touch*>& touches)
{
    if (!listener->isRegistered() ||
        listener->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE)
        return false;
    auto* touchListener = static_cast<EventListenerTouchAllAtOnce*>(listener);
    event->setCurrentTarget(listener->getAssociatedNode());
    const std::function<void(const std::vector<Touch*>&, Event*)>* callback = nullptr;
    switch (event->getEventCode()) {
    case EventTouch::EventCode::BEGAN: callback = &touchListener->onTouchesBegan; break;
    case EventTouch::EventCode::MOVED: callback = &touchListener->onTouchesMoved; break;
    case EventTouch::EventCode::ENDED: callback = &touchListener->onTouchesEnded; break;
    case EventTouch::EventCode::CANCELLED: callback = &touchListener->onTouchesCancelled; break;
    }
    if (callback) callReplaceable(*callback, touches, event);
    return event->isStopped();
}

// ---- Applying the changes recorded during a dispatch ------------------------------------------

void EventDispatcher::updateListeners(Event* event)
{
    // A nested dispatch runs at depth 2 or more, and the walks around it still rely on the lists
    // as they are.
    if (_inDispatch > 1) return;  // only the outermost dispatch applies changes

    // Declared first and so destroyed last: no listener is released until the queues and lists
    // below are settled.
    ReleaseLater releases;
    // Sweeps the ids this event was walked under; removals under other ids are taken care of by
    // cleanToRemovedListeners.
    if (event->getType() == Event::Type::TOUCH) {
        sweepUnregistered(EventListenerTouchOneByOne::LISTENER_ID, releases);
        sweepUnregistered(EventListenerTouchAllAtOnce::LISTENER_ID, releases);
    } else {
        sweepUnregistered(listenerIDForEvent(event), releases);
    }

    // No walk is active at this point, so vectors can be destroyed here.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    // The removed go first: a listener removed and added again during the dispatch (moved to
    // another priority) leaves its old place before it takes the new one.
    if (!_toRemovedListeners.empty()) cleanToRemovedListeners(releases);
    if (!_toAddedListeners.empty()) {
        // Taken out of the member before the loop, so the queue is empty and ready for new entries
        // while these are registered.
        const std::vector<EventListener*> added = std::move(_toAddedListeners);
        _toAddedListeners.clear();
        // The move took the old storage along, so the reserve is made again.
        _toAddedListeners.reserve(event_dispatcher::kEventDispatcherPendingCapacity);
        for (EventListener* listener : added) {
            // Added, then removed again from its old place before the dispatch ended.
            if (!listener->isRegistered())
                releases.add(listener);
            else
                forceAddEventListener(listener);
        }
    }
}

void EventDispatcher::sweepUnregistered(const EventListener::ListenerID& listenerID,
                                        ReleaseLater& releases)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (!listeners) return;
    auto sweep = [this, &releases](std::vector<EventListener*>& list) {
        for (auto it = list.begin(); it != list.end();) {
            EventListener* listener = *it;
            if (listener->isRegistered()) {
                ++it;
                continue;
            }
            // Drops the matching removal record, so that cleanToRemovedListeners does not treat
            // the same removal a second time.
            event_dispatcher::eraseFirst(_toRemovedListeners, listener);
            it = list.erase(it);
            // The list's reference passes to `releases`, which gives it back once updateListeners
            // is done.
            releases.add(listener);
        }
    };
    sweep(listeners->sceneGraphListeners());
    // An empty list gives up its reserved storage, even if the other list keeps the vector alive.
    if (listeners->sceneGraphListeners().empty()) listeners->clearSceneGraphListeners();
    sweep(listeners->fixedListeners());
    if (listeners->fixedListeners().empty()) listeners->clearFixedListeners();
}

void EventDispatcher::cleanToRemovedListeners(ReleaseLater& releases)
{
    // Moved into a local, so the member starts empty for removals recorded later.
    const std::vector<EventListener*> removed = std::move(_toRemovedListeners);
    _toRemovedListeners.clear();
    _toRemovedListeners.reserve(event_dispatcher::kEventDispatcherPendingCapacity);

    // Each listener leaves the list it is still in, and its reference goes with it.
    for (EventListener* listener : removed) {
        EventListenerVector* listeners = findListeners(listener->getListenerID());
        if (!listeners) continue;
        // An entry found in neither list was already taken out and has no reference left to give
        // back. This happens when a listener was removed, added and removed again in one dispatch,
        // which records it twice.
        if (event_dispatcher::eraseFirst(listeners->sceneGraphListeners(), listener)) {
            releases.add(listener);
            if (listeners->sceneGraphListeners().empty()) listeners->clearSceneGraphListeners();
        } else if (event_dispatcher::eraseFirst(listeners->fixedListeners(), listener)) {
            releases.add(listener);
            if (listeners->fixedListeners().empty()) listeners->clearFixedListeners();
        }
    }
}

}  // namespace engine
