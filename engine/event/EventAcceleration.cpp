/*
 * Builds the acceleration event around a copy of the sample.
 */
#include "event/EventAcceleration.h"

namespace engine {

EventAcceleration::EventAcceleration(const Acceleration& acceleration)
    : Event(Type::ACCELERATION), _acceleration(acceleration)
{
}

}  // namespace engine
