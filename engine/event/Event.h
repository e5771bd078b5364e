#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

/// Base of everything the event dispatcher delivers. Events are usually built on the stack by
/// their producer and dispatched synchronously; the dispatcher never keeps them.
class Event : public Ref {
public:
    /// Kind of event; decides which listeners the dispatcher looks up.
    enum class Type : int {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    /// An event of the given kind, not stopped, without a current target.
    explicit Event(Type type);

    /// The kind given at construction.
    Type getType() const { return _type; }

    /// Stops the dispatch in progress: no later listener receives this event. A sender that
    /// dispatches the same event again starts a new dispatch, which reaches every listener.
    void stopPropagation() { _isStopped = true; }

    /// Whether a listener stopped the dispatch.
    bool isStopped() const { return _isStopped; }

    /// The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }

    /// Set by the dispatcher before each listener call.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    friend class EventDispatcher;

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
