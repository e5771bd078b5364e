#pragma once

#include <functional>

#include "event/EventKeyboard.h"
#include "event/EventListener.h"

namespace engine {

/// Receives key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__cc_keyboard"

    /// A listener without callbacks, autoreleased; null on failure. Assign the callbacks after.
    static EventListenerKeyboard* create();

    /// True when at least one of the two callbacks is set.
    bool checkAvailable() override;

    /// A copy with both callbacks; null on failure.
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard();

    /// Initialises the base with the keyboard kind, id and the routing callback.
    bool init();
};

}  // namespace engine
