#pragma once

#include "base/Ref.h"

#include <new>
#include <string>

namespace engine {

class Node;

/// Something that changes a node over time or at one moment. The action manager starts an
/// action on a node, steps it once per frame until isDone() answers true, then stops and removes
/// it. Actions never retain their nodes.
class Action : public Ref, public Clonable {
public:
    /// Tag of an action that was given none.
    static constexpr int kInvalidTag = -1;

    /// "<Action | Tag = %d" with the tag (no closing bracket).
    virtual std::string getDescription() const;
    /// A new autoreleased action of the same class, not started; null in Action.
    Action* clone() const override { return nullptr; }
    /// A new autoreleased action playing the opposite change, or null when there is none.
    virtual Action* reverse() const { return nullptr; }
    /// Whether the action has finished; true in Action.
    virtual bool isDone() const { return true; }
    /// Makes `target` both the home node and the node the action changes.
    virtual void startWithTarget(Node* target);
    /// Forgets the node being changed; the home node stays.
    virtual void stop();
    /// Advances the action by `dt` seconds; nothing in Action.
    virtual void step(float dt);
    /// Applies progress `t` (0 = start, 1 = end) to the target; nothing in Action.
    virtual void update(float t);

    /// The node being changed; null when stopped.
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    /// The node the action was last started on (the manager files the action under it).
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    /// Whether the action was stopped, or removed from its home node while the manager steps it
    /// (by something its step called back): a composite then runs none of its later children.
    bool stoppedDuringStep() const;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = kInvalidTag;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

}  // namespace engine
