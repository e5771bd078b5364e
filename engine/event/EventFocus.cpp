/*
 * Tags the event as FOCUS and keeps both widgets as plain pointers.
 */
#include "event/EventFocus.h"

namespace engine {

EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetLoseFocus(widgetLoseFocus), _widgetGetFocus(widgetGetFocus)
{
}

}  // namespace engine
