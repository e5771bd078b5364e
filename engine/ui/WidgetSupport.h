#pragma once

// Small pieces shared by the widget classes: cap-inset restriction, fitting a renderer to the
// content size, the ignore-size rules of nine-slice widgets, a retain held across a callback,
// and the legacy (target, member function) event listener.

#include "base/Ref.h"
#include "base/ReplaceableCallback.h"
#include "math/Rect.h"
#include "base/ScopedRetain.h"
#include "ui/Widget.h"

namespace engine::ui {

/// Insets that fit inside `size`; insets reaching past it collapse to a one-point slice at the
/// texture's centre (zero on a side the texture does not have).
inline Rect restrictCapInsets(const Rect& insets, const Size& size)
{
    if (insets.getMaxX() <= size.width && insets.getMaxY() <= size.height && insets.origin.x >= 0 &&
        insets.origin.y >= 0) {
        return insets;
    }
    return Rect(size.width / 2, size.height / 2, size.width > 0 ? 1.0f : 0.0f, size.height > 0 ? 1.0f : 0.0f);
}

/// Scales `renderer` so that an image of `textureSize` fills `size`. An image without area
/// gets scale 1 and false (nothing is divided by its size).
inline bool scaleToFill(Node* renderer, const Size& textureSize, const Size& size)
{
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
        return false;
    }
    renderer->setScaleX(size.width / textureSize.width);
    renderer->setScaleY(size.height / textureSize.height);
    return true;
}

/// The ignore-size setter of a widget with nine-slice images: while slicing, following the
/// image (true) is refused; otherwise the flag is set and remembered in `previous`.
inline void setIgnoreSizeUnlessNineSlice(Widget* widget, bool ignore, bool nineSlice, bool& previous)
{
    if (nineSlice && ignore) {
        return;
    }
    widget->Widget::ignoreContentAdaptWithSize(ignore);
    previous = ignore;
}

/// Switching slicing on saves the ignore-size flag in `previous` and turns it off; switching it
/// off restores the saved flag.
inline void switchIgnoreSizeForNineSlice(Widget* widget, bool nineSlice, bool& previous)
{
    if (nineSlice) {
        const bool before = widget->isIgnoreContentAdaptWithSize();
        widget->ignoreContentAdaptWithSize(false);
        previous = before;
    } else {
        widget->ignoreContentAdaptWithSize(previous);
    }
}

/// The older listener form: a target object and one of its member functions taking the sender
/// and an integer event code. Not retained; empty by default.
struct LegacyEventListener {
    using Selector = void (Ref::*)(Ref*, int);
    Ref* target = nullptr;
    Selector selector = nullptr;

    /// Calls the selector on the target when both are set.
    void operator()(Ref* sender, int code) const
    {
        if (target && selector) (target->*selector)(sender, code);
    }
};

}  // namespace engine::ui
