#pragma once

#include <functional>

#include "event/EventListener.h"

namespace engine {

namespace ui {
class Widget;
}

/// Receives focus changes between widgets.
class EventListenerFocus : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__cc_focus_event"

    /// A listener without a callback, autoreleased; null on failure. Assign the callback after.
    static EventListenerFocus* create();

    /// True when `onFocusChanged` is set.
    bool checkAvailable() override;

    /// A copy with the callback; null on failure.
    EventListenerFocus* clone() override;

    /// Called with the widget losing focus and the widget getting it (either may be null).
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

    EventListenerFocus();

    /// Initialises the base with the focus kind, id and routing callback.
    bool init();
};

}  // namespace engine
