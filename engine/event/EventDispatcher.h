#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Ref.h"
#include "event/EventListener.h"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;
class Touch;

/// Routes events to registered listeners in a fixed order.
///
/// A listener is registered either with a fixed priority (non-zero; lower values are called
/// first, negative values before everything bound to the scene) or with scene-graph priority,
/// bound to a node: such listeners are called front to back, in the reverse of their nodes'
/// drawing order in the running scene. One event therefore reaches: fixed priorities below 0,
/// then scene-graph listeners from the front-most node, then fixed priorities above 0.
///
/// Listeners may be added, removed, paused and resumed from inside a listener callback: the
/// lists a dispatch walks keep their length and stay alive until the outermost dispatch ends,
/// which then applies the recorded changes.
///
/// A new dispatcher is disabled; the director enables its own when it gets a GL view.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    /// Registers `listener` bound to `node`; it is called while the node is running, ordered by
    /// the node's place in the scene. Nothing happens when the listener is not available or
    /// either argument is null.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);

    /// Registers `listener` with a fixed, non-zero priority. Nothing happens when the listener
    /// is not available, is null, or the priority is 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    /// Registers a custom listener for `eventName` with fixed priority 1; returns it so that
    /// it can be removed later, or null when it could not be made.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    /// Unregisters and releases `listener` (once the current dispatch ends, when one runs).
    /// Null or unknown listeners are ignored.
    void removeEventListener(EventListener* listener);

    /// Removes every listener bound to `node` (and to its descendants when `recursive`),
    /// those still waiting to be added included.
    void removeEventListenersForTarget(Node* node, bool recursive = false);

    /// Removes every listener registered under `listenerID`.
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);

    /// Removes every custom listener of `eventName`.
    void removeCustomEventListeners(const std::string& eventName);

    /// Removes every listener except those of the dispatcher's internal ids.
    void removeAllEventListeners();

    /// Pauses the listeners bound to `node` (and its descendants when `recursive`).
    void pauseEventListenersForTarget(Node* node, bool recursive = false);

    /// Resumes the listeners bound to `node` (and its descendants when `recursive`) and marks
    /// their order for re-sorting.
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    /// Records that the scene order of `node`'s and its descendants' listeners may have changed.
    void setDirtyForNode(Node* node);

    /// Enables or disables dispatching; a disabled dispatcher ignores every event.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }

    /// Whether dispatching is enabled.
    bool isEnabled() const { return _isEnabled; }

    /// Delivers `event` to its listeners before returning: those registered under its id that
    /// are of its kind (a custom listener never gets a keyboard event, nor a keyboard listener
    /// a custom event, whatever the custom name).
    void dispatchEvent(Event* event);

    /// Builds a custom event named `eventName` carrying `userData` and dispatches it.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    /// Whether a registered listener (or one waiting to be added) exists for `listenerID`.
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

private:
    /// The listeners of one listener id.
    class EventListenerVector {
    public:
        /// Appends to the scene-graph list when the fixed priority is 0, else to the fixed list.
        void push_back(EventListener* listener);
        bool empty() const { return _fixedListeners.empty() && _sceneGraphListeners.empty(); }
        void clearSceneGraphListeners();
        void clearFixedListeners();

        std::vector<EventListener*>& fixedListeners() { return _fixedListeners; }
        const std::vector<EventListener*>& fixedListeners() const { return _fixedListeners; }
        std::vector<EventListener*>& sceneGraphListeners() { return _sceneGraphListeners; }
        const std::vector<EventListener*>& sceneGraphListeners() const
        {
            return _sceneGraphListeners;
        }
        std::size_t negativeCount() const { return _negativeCount; }
        void setNegativeCount(std::size_t count) { _negativeCount = count; }

    private:
        std::vector<EventListener*> _fixedListeners;
        std::vector<EventListener*> _sceneGraphListeners;
        std::size_t _negativeCount = 0;
    };

    enum DirtyFlag : unsigned { NONE = 0, FIXED_PRIORITY = 1, SCENE_GRAPH_PRIORITY = 2, ALL = 3 };

    using ListenerCallback = std::function<bool(EventListener*)>;

    /// State of one touch event's walk over the one-by-one listeners.
    struct TouchWalk {
        EventTouch* event = nullptr;
        Touch* touch = nullptr;              // the touch being offered
        bool needsMutableSet = false;        // all-at-once listeners wait for the rest
        std::vector<Touch*> mutableTouches;  // the touches no one swallowed so far
        std::size_t touchIndex = 0;          // position of `touch` in mutableTouches
        bool swallowed = false;
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    class ReleaseLater;

    bool removeFromList(std::vector<EventListener*>& list, EventListener* listener,
                        ReleaseLater& releases);
    void removeFromPendingAdditions(const std::function<bool(EventListener*)>& matches,
                                    ReleaseLater& releases);
    void setPausedForTarget(Node* node, bool paused, bool recursive);
    EventListenerVector* findListeners(const EventListener::ListenerID& listenerID);
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);

    void updateDirtyFlagForSceneGraph();
    // Sorts a list whose order is dirty, unless a dispatch is walking it.
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    // Sorts the list, then marks it walked until the returned guard goes away.
    class WalkGuard;
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                Node* root);
    void visitTarget(Node* node, bool isRoot);

    void dispatchEventToListeners(EventListenerVector* listeners, const ListenerCallback& onEvent);
    void dispatchTouchEventToListeners(EventListenerVector* listeners,
                                       const ListenerCallback& onEvent);
    bool offerToFixedListeners(std::vector<EventListener*>& fixed, std::size_t& position,
                               std::size_t end, const ListenerCallback& onEvent);
    bool offerToCameras(const std::vector<EventListener*>& sceneGraph,
                        const ListenerCallback& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    bool offerTouchOneByOne(EventListener* listener, TouchWalk& walk);
    bool offerTouchesAllAtOnce(EventListener* listener, EventTouch* event,
                               const std::vector<Touch*>& touches);

    void updateListeners(Event* event);
    void sweepUnregistered(const EventListener::ListenerID& listenerID, ReleaseLater& releases);
    void cleanToRemovedListeners(ReleaseLater& releases);

    static const EventListener::ListenerID& listenerIDForEvent(Event* event);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>>
        _listenerMap;
    std::unordered_map<EventListener::ListenerID, unsigned> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    std::vector<EventListener*> _toRemovedListeners;
    std::unordered_set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    // The listener lists dispatches are walking now (outermost first): a nested dispatch
    // never re-sorts a list an outer one is walking (it stays dirty for the next dispatch).
    std::vector<const EventListener::ListenerID*> _walkedListenerIDs;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
};

}  // namespace engine
