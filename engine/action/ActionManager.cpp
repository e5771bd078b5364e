#include "action/ActionManager.h"

#include "action/Action.h"
#include "base/Log.h"
#include "base/ccArray.h"
#include "scene/Node.h"

#include <new>
#include <vector>

namespace engine {

/// The actions of one node.
struct ActionTargetEntry {
    ccArray* actions = nullptr;  ///< in the order added; retains each action
    Node* target = nullptr;      ///< retained while the entry exists
    long actionIndex = 0;        ///< index of the action being stepped
    Action* currentAction = nullptr;
    bool currentActionSalvaged = false;
    bool paused = false;
    ActionTargetEntry* previous = nullptr;
    ActionTargetEntry* next = nullptr;
};

namespace {
namespace action_manager {
constexpr std::int64_t kActionManagerInitialCapacity = 4;
}  // namespace action_manager
}  // namespace

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::removeAllActions()
{
    // The nodes are held until every entry is gone: a node released with its entry may run a
    // destructor that stops the actions of another node, whose entry would go under the walk.
    std::vector<Node*> targets;
    for (ActionTargetEntry* entry = _first; entry; entry = entry->next) targets.push_back(entry->target);
    for (Node* target : targets) target->retain();
    for (Node* target : targets) removeAllActionsFromTarget(target);
    for (Node* target : targets) target->release();
}

ActionTargetEntry* ActionManager::findEntry(const Node* target) const
{
    const auto found = _targets.find(target);
    return found == _targets.end() ? nullptr : found->second;
}

ActionTargetEntry* ActionManager::createEntry(Node* target, bool paused)
{
    auto* entry = new (std::nothrow) ActionTargetEntry();
    if (!entry) return nullptr;
    try {
        _targets.emplace(target, entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return nullptr;
    }
    entry->target = target;
    entry->paused = paused;
    target->retain();
    entry->previous = _last;
    if (_last) {
        _last->next = entry;
    } else {
        _first = entry;
    }
    _last = entry;
    return entry;
}

bool ActionManager::actionAllocWithHashElement(ActionTargetEntry* entry)
{
    if (!entry->actions) {
        entry->actions = ccArrayNew(action_manager::kActionManagerInitialCapacity);
        return entry->actions != nullptr;
    }
    if (entry->actions->count == entry->actions->capacity) {
        return ccArrayDoubleCapacity(entry->actions);
    }
    return true;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    ActionTargetEntry* entry = findEntry(target);
    if (!entry) entry = createEntry(target, paused);
    if (!entry || !actionAllocWithHashElement(entry)) {
        log("ActionManager: out of memory, action with tag %d not added", action->getTag());
        if (entry && (!entry->actions || entry->actions->count == 0) && entry != _currentTarget) {
            deleteHashElement(entry);
        }
        return;
    }
    ccArrayAppendObject(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::update(float dt)
{
    _currentTarget = _first;
    _currentTargetSalvaged = false;
    while (ActionTargetEntry* entry = _currentTarget) {
        if (!entry->paused && entry->actions) updateEntry(entry, dt);
        const bool emptied = _currentTargetSalvaged && (!entry->actions || entry->actions->count == 0);
        // The next entry is current before this one goes: releasing this one's node may run a
        // destructor that stops the next node's actions, and the current entry stays (emptied)
        // until its own turn is over.
        _currentTarget = entry->next;
        _currentTargetSalvaged = false;
        if (emptied) deleteHashElement(entry);
    }
}

void ActionManager::updateEntry(ActionTargetEntry* entry, float dt)
{
    // The count is read again before each action: steps may add or remove actions.
    for (entry->actionIndex = 0; entry->actionIndex < entry->actions->count; ++entry->actionIndex) {
        entry->currentAction = static_cast<Action*>(entry->actions->objects[entry->actionIndex]);
        if (entry->currentAction) stepAction(entry, dt);
        entry->currentAction = nullptr;
    }
}

void ActionManager::stepAction(ActionTargetEntry* entry, float dt)
{
    Action* action = entry->currentAction;
    entry->currentActionSalvaged = false;
    action->step(dt);
    if (entry->currentActionSalvaged) {
        // Removed during its own step: drop the reference that kept it alive until now.
        action->release();
    } else if (action->isDone()) {
        action->stop();
        if (entry->currentActionSalvaged) {
            // Its stop removed it already (for instance by removing every action of its node).
            action->release();
            return;
        }
        entry->currentAction = nullptr;
        removeAction(action);
    }
}

bool ActionManager::isSteppedActionRemoved(const Node* target) const
{
    const ActionTargetEntry* entry = findEntry(target);
    return entry && entry->currentAction && entry->currentActionSalvaged;
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry || !entry->actions) return;
    const std::int64_t index = ccArrayGetIndexOfObject(entry->actions, action);
    if (index >= 0) removeActionAtIndex(static_cast<long>(index), entry);
}

void ActionManager::salvageCurrentAction(ActionTargetEntry* entry)
{
    if (entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
}

void ActionManager::removeActionAtIndex(long index, ActionTargetEntry* entry)
{
    if (entry->actions->objects[index] == entry->currentAction) salvageCurrentAction(entry);
    ccArrayRemoveObjectAtIndex(entry->actions, index, true);
    if (entry->actionIndex >= index) --entry->actionIndex;
    if (entry->actions->count == 0) {
        if (entry == _currentTarget) {
            _currentTargetSalvaged = true;
        } else {
            deleteHashElement(entry);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) return;
    ActionTargetEntry* entry = findEntry(target);
    if (!entry) return;
    if (entry->actions) {
        if (ccArrayContainsObject(entry->actions, entry->currentAction)) salvageCurrentAction(entry);
        ccArrayRemoveAllObjects(entry->actions);
    }
    if (entry == _currentTarget) {
        _currentTargetSalvaged = true;
    } else {
        deleteHashElement(entry);
    }
}

bool ActionManager::holdsAction(const Action* action) const
{
    if (!action) return false;
    const ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    return entry && entry->actions && ccArrayContainsObject(entry->actions, action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const ActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions) return nullptr;
    for (std::int64_t i = 0; i < entry->actions->count; ++i) {
        auto* action = static_cast<Action*>(entry->actions->objects[i]);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

void ActionManager::pauseTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target)) entry->paused = false;
}

void ActionManager::deleteHashElement(ActionTargetEntry* entry)
{
    ccArrayFree(entry->actions);
    _targets.erase(entry->target);
    if (entry->previous) {
        entry->previous->next = entry->next;
    } else {
        _first = entry->next;
    }
    if (entry->next) {
        entry->next->previous = entry->previous;
    } else {
        _last = entry->previous;
    }
    Node* target = entry->target;
    delete entry;
    // Last: releasing the node may destroy it, and its destructor calls back into the manager.
    target->release();
}

}  // namespace engine
