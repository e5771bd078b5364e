/*
 * Adapts the generic event callback to one that takes an acceleration sample, through a route that
 * init() installs in the base.
 */
#include "event/EventListenerAcceleration.h"

#include "base/ReplaceableCallback.h"
#include "event/EventAcceleration.h"

namespace engine {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

EventListenerAcceleration::EventListenerAcceleration() = default;

EventListenerAcceleration* EventListenerAcceleration::create(
    const std::function<void(Acceleration*, Event*)>& callback)
{
    return createAutoreleased<EventListenerAcceleration>(callback);
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    // Captures this, not the callback, so a later change to onAccelerationEvent takes effect;
    // clone() therefore builds a new route.
    auto route = [this](Event* event) {
        // An empty callback is skipped rather than called (calling it would throw).
        if (!onAccelerationEvent) return;
        // The callback gets a pointer to this local copy, valid only during the call.
        Acceleration sample = static_cast<EventAcceleration*>(event)->getAcceleration();
        callReplaceable(onAccelerationEvent, &sample, event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, route)) return false;
    onAccelerationEvent = callback;
    return true;
}

// True even with an empty callback, which the route skips.
bool EventListenerAcceleration::checkAvailable() { return true; }

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

}  // namespace engine
