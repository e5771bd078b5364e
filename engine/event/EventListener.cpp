/*
 * Resets a listener's dispatch state and stores the callback whose presence decides availability.
 */
#include "event/EventListener.h"

namespace engine {

EventListener::EventListener() = default;

// Fixed priority and node are left as they were.
bool EventListener::init(Type type, const ListenerID& listenerID,
                         const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _isPaused = true;
    _isEnabled = true;
    return true;
}

bool EventListener::checkAvailable() { return static_cast<bool>(_onEvent); }

}  // namespace engine
