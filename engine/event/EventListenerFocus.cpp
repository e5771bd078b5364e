/*
 * Turns a focus event into a call with two widgets: the lambda that init hands to the base unpacks
 * the event and passes the loser and the gainer to onFocusChanged.
 */
#include "event/EventListenerFocus.h"

#include "base/ReplaceableCallback.h"
#include "event/EventFocus.h"

namespace engine {

const EventListener::ListenerID EventListenerFocus::LISTENER_ID = "__cc_focus_event";

EventListenerFocus::EventListenerFocus() = default;

EventListenerFocus* EventListenerFocus::create()
{
    return createAutoreleased<EventListenerFocus>();
}

bool EventListenerFocus::init()
{
    auto route = [this](Event* event) {
        auto* focusEvent = static_cast<EventFocus*>(event);
        callReplaceable(onFocusChanged, focusEvent->getWidgetLoseFocus(), focusEvent->getWidgetGetFocus());
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, route);
}

bool EventListenerFocus::checkAvailable() { return static_cast<bool>(onFocusChanged); }

EventListenerFocus* EventListenerFocus::clone()
{
    EventListenerFocus* copy = create();
    // Only the callback needs copying, because create already ran init and bound the copy's
    // routing lambda to the copy itself.
    if (copy) copy->onFocusChanged = onFocusChanged;
    return copy;
}

}  // namespace engine
