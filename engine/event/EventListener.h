#pragma once

#include <functional>
#include <string>

#include "base/Ref.h"

namespace engine {

class Event;
class Node;

/// Base of everything the event dispatcher calls. It holds the state the dispatcher reads and
/// writes: the listener id that selects events, the registration and pause state, the fixed
/// priority, and the node a scene-graph listener is bound to.
///
/// A listener starts unregistered, paused and enabled. A fixed-priority registration clears the
/// pause; a scene-graph listener stays paused until its node is running.
class EventListener : public Ref {
public:
    /// Kind of listener.
    enum class Type : int {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    /// Selects the events a listener receives.
    using ListenerID = std::string;

    /// Whether the listener has what it needs to be registered (the dispatcher ignores it
    /// otherwise). The base answers whether the on-event callback is set.
    virtual bool checkAvailable();

    /// A fresh, autoreleased, unregistered listener of the same kind with copies of the
    /// callbacks; null on failure.
    virtual EventListener* clone() = 0;

    /// Enables or disables the listener; a disabled listener is skipped by the dispatcher.
    void setEnabled(bool enabled) { _isEnabled = enabled; }

    /// Whether the listener is enabled (true from creation).
    bool isEnabled() const { return _isEnabled; }

    /// Whether the listener is registered with a dispatcher.
    bool isRegistered() const { return _isRegistered; }

    /// Whether the listener is paused (its node is not running).
    bool isPaused() const { return _isPaused; }

    /// The kind given at initialisation.
    Type getType() const { return _type; }

    /// The id of the events this listener receives.
    const ListenerID& getListenerID() const { return _listenerID; }

    /// 0 for a scene-graph listener, else the fixed priority.
    int getFixedPriority() const { return _fixedPriority; }

    /// The node of a scene-graph listener; null for fixed listeners and after removal.
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener();

    /// Stores the kind, the id and the callback (which may be empty); the listener becomes
    /// unregistered, paused and enabled. Returns true.
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    /// The dispatcher's state setters.
    void setPaused(bool paused) { _isPaused = paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }

    /// What the dispatcher calls for a non-touch event.
    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _isPaused = true;
    bool _isEnabled = true;
};

}  // namespace engine
