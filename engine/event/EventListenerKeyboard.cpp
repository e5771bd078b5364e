/*
 * Routes both kinds of key event through one lambda, which init registers with the base and which
 * picks the pressed or the released callback from the event's state.
 */
#include "event/EventListenerKeyboard.h"

#include "base/ReplaceableCallback.h"

namespace engine {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerKeyboard::EventListenerKeyboard() = default;

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return createAutoreleased<EventListenerKeyboard>();
}

bool EventListenerKeyboard::init()
{
    auto route = [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        // The reference binds to the member itself, so a callback assigned after init is picked up
        // without registering again, and no std::function is copied per key event.
        const auto& callback = keyEvent->isPressed() ? onKeyPressed : onKeyReleased;
        callReplaceable(callback, keyEvent->getKeyCode(), event);
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, route);
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (!copy) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

}  // namespace engine
