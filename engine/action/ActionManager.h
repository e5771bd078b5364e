#pragma once

#include "base/Ref.h"

#include <unordered_map>

namespace engine {

class Action;
class Node;
struct ActionTargetEntry;

/// Owns the running actions of every node and steps them once per frame (the director runs
/// update() before every other per-frame update). Each node with actions has one entry, kept in
/// the order the entries were created; the entry retains the node and its actions. Actions and
/// entries removed while they are being stepped stay alive until their step or pass is over.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    /// Removes every action of every node (without stopping them).
    ~ActionManager() override;

    /// Starts `action` on `target` and keeps it until it is done or removed. A new entry takes
    /// `paused`; an existing one keeps its own flag. The action must not be running already.
    /// When memory runs out the action is not added (logged).
    void addAction(Action* action, Node* target, bool paused);
    /// Removes one action from its home node's entry without stopping it; nothing for null or an
    /// action that is not running.
    void removeAction(Action* action);
    /// Removes every action of `target` and its entry, without stopping them; nothing for null.
    void removeAllActionsFromTarget(Node* target);
    /// Removes the actions of every node and every entry, without stopping them. Nodes hold the
    /// manager and entries hold their nodes: the director calls this before letting go of the
    /// manager, so that neither keeps the other alive.
    void removeAllActions();
    /// Whether `action` is among the actions kept (paused or not): added, and neither done nor
    /// removed since.
    bool holdsAction(const Action* action) const;
    /// The first action of `target` (in the order added) with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// Stops stepping the actions of `target` (their elapsed time stays); nothing without an entry.
    void pauseTarget(Node* target);
    /// Steps the actions of `target` again from where they stopped.
    void resumeTarget(Node* target);
    /// Steps every action of every entry that is not paused, in creation order.
    void update(float dt);
    /// Whether the action being stepped for `target` has been removed during its step (by
    /// something the step called back); false when none of its actions is being stepped.
    bool isSteppedActionRemoved(const Node* target) const;

private:
    ActionTargetEntry* findEntry(const Node* target) const;
    ActionTargetEntry* createEntry(Node* target, bool paused);
    /// Makes room for one more action in the entry; false when memory runs out.
    bool actionAllocWithHashElement(ActionTargetEntry* entry);
    void updateEntry(ActionTargetEntry* entry, float dt);
    void stepAction(ActionTargetEntry* entry, float dt);
    void removeActionAtIndex(long index, ActionTargetEntry* entry);
    /// Holds the action being stepped with one extra reference when it is being removed.
    void salvageCurrentAction(ActionTargetEntry* entry);
    void deleteHashElement(ActionTargetEntry* entry);

    std::unordered_map<const Node*, ActionTargetEntry*> _targets;
    ActionTargetEntry* _first = nullptr;  ///< creation order: a doubly linked list
    ActionTargetEntry* _last = nullptr;
    ActionTargetEntry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
};

}  // namespace engine
