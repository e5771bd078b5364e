#pragma once

#include <cstdint>

#include "event/Event.h"

namespace engine {

/// A key going down or up; the keyboard listener routes it to its pressed or released
/// callback. On this platform the window's Escape key arrives as the back key.
class EventKeyboard : public Event {
public:
    /// Platform-neutral key code.
    using KeyCode = std::int32_t;

    /// The platform's back key (a desktop's Escape).
    static constexpr KeyCode kBackKey = 0x1B;

    /// A key-down (`isPressed` true) or key-up event for `keyCode`.
    EventKeyboard(KeyCode keyCode, bool isPressed);

    /// The key concerned.
    KeyCode getKeyCode() const { return _keyCode; }

    /// True for key down, false for key up.
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace engine
