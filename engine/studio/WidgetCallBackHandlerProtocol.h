#pragma once

#include <functional>
#include <string>

namespace engine {
class Ref;
}

namespace engine::studio {

/// Touch callback: the sender and the widget's touch event type (0 began, 1 moved, 2 ended,
/// 3 cancelled).
using WidgetTouchCallback = std::function<void(Ref* sender, int touchEventType)>;
/// Click callback: the sender.
using WidgetClickCallback = std::function<void(Ref* sender)>;
/// Studio event callback: the sender and the widget class's event code.
using WidgetEventCallback = std::function<void(Ref* sender, int eventCode)>;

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

/// Implemented by nodes that carry a named callback (the widgets): the loader installs the
/// callable the current handler gives for the node's callback name and type.
class WidgetCallbackTarget {
public:
    virtual ~WidgetCallbackTarget() = default;

    /// The name written in the layout file ("" when none).
    virtual const std::string& getCallbackName() const = 0;
    /// "Click", "Touch", "Event" or anything else for none.
    virtual const std::string& getCallbackType() const = 0;
    /// Replaces the touch listener.
    virtual void addTouchEventListener(const WidgetTouchCallback& callback) = 0;
    /// Replaces the click listener.
    virtual void addClickEventListener(const WidgetClickCallback& callback) = 0;
    /// Replaces the studio event listener.
    virtual void addStudioEventListener(const WidgetEventCallback& callback) = 0;
};

}  // namespace engine::studio
