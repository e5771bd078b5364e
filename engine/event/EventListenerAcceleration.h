#pragma once

#include <functional>

#include "event/Acceleration.h"
#include "event/EventListener.h"

namespace engine {

/// Receives accelerometer samples.
class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__cc_acceleration"

    /// A listener calling `callback` for each sample, autoreleased; null on failure. A listener
    /// made with an empty callback is simply never called.
    static EventListenerAcceleration* create(
        const std::function<void(Acceleration*, Event*)>& callback);

    /// Always true.
    bool checkAvailable() override;

    /// A new listener with a copy of the callback; null on failure.
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

    EventListenerAcceleration();

    /// Initialises the base with the acceleration kind, id and routing callback, then stores
    /// `callback`. Returns true.
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

}  // namespace engine
