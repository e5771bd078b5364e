/*
 * Hands custom events to one user callback: init gives the base a routing lambda that casts the
 * event and forwards it to the stored function.
 */
#include "event/EventListenerCustom.h"

#include "event/EventCustom.h"

namespace engine {

EventListenerCustom::EventListenerCustom() = default;

EventListenerCustom* EventListenerCustom::create(const ListenerID& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    return createAutoreleased<EventListenerCustom>(eventName, callback);
}

bool EventListenerCustom::init(const ListenerID& listenerID,
                               const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    auto route = [this](Event* event) {
        // The cast is unchecked, so whatever is dispatched under this listener's id must really be
        // an EventCustom.
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerID, route);
}

bool EventListenerCustom::checkAvailable()
{
    return EventListener::checkAvailable() && static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone()
{
    // Going through create gives the copy a routing lambda that captures the copy, not this
    // listener.
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace engine
