/*
 * Builds touch events whose list takes MAX_TOUCHES entries without reallocating.
 */
#include "event/EventTouch.h"

namespace engine {

EventTouch::EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

}  // namespace engine
