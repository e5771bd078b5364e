#pragma once

#include "event/Acceleration.h"
#include "event/Event.h"

namespace engine {

/// An accelerometer sample delivered to the acceleration listeners.
class EventAcceleration : public Event {
public:
    /// An event holding a copy of `acceleration`.
    explicit EventAcceleration(const Acceleration& acceleration);

    /// The sample carried by the event.
    const Acceleration& getAcceleration() const { return _acceleration; }

private:
    Acceleration _acceleration;
};

}  // namespace engine
