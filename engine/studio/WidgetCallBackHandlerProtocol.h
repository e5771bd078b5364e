#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine::studio {

/// Touch callback: the sender and the widget's touch event type.
using WidgetTouchCallback = ui::Widget::TouchCallback;
/// Click callback: the sender.
using WidgetClickCallback = ui::Widget::ClickCallback;
/// Studio event callback: the sender and the widget class's event code.
using WidgetEventCallback = ui::Widget::EventCallback;

/// Implemented by panels built from layout files: the loader asks the innermost such panel for
/// the callable behind each widget's callback name.
class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;

    /// The touch callable for `callBackName`, or an empty one when the name is not the panel's.
    virtual WidgetTouchCallback findTouchCallback(const std::string& callBackName) = 0;
    /// The click callable for `callBackName`; empty by default.
    virtual WidgetClickCallback findClickCallback(const std::string& /*callBackName*/)
    {
        return nullptr;
    }
    /// The studio event callable for `callBackName`; empty by default.
    virtual WidgetEventCallback findEventCallback(const std::string& /*callBackName*/)
    {
        return nullptr;
    }
};

}  // namespace engine::studio
