/*
 * Tags the event as KEYBOARD and stores the key state unchanged.
 */
#include "event/EventKeyboard.h"

namespace engine {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
{
}

}  // namespace engine
