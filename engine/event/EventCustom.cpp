/*
 * Builds a custom event that keeps its name for lookup.
 */
#include "event/EventCustom.h"

namespace engine {

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName)
{
}

}  // namespace engine
