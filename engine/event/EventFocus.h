#pragma once

#include "event/Event.h"

namespace engine {

namespace ui {
class Widget;
}

/// Focus moving from one widget to another.
class EventFocus : public Event {
public:
    /// Focus leaves `widgetLoseFocus` (may be null) and reaches `widgetGetFocus` (may be null).
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

    /// The widget losing focus, or null.
    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }

    /// The widget getting focus, or null.
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetLoseFocus;
    ui::Widget* _widgetGetFocus;
};

}  // namespace engine
