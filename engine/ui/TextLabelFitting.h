#pragma once

// Fitting a text widget's label to the widget's content size, shared by the text widgets.

#include "math/Size.h"
#include "math/Vec2.h"
#include "text/Label.h"

namespace engine::ui {

/// Scales `label` to fill `size` (scale 1 when following the label, or when the label is
/// empty) and centres it; returns false, leaving the label unmoved, for an empty label.
inline bool fitLabelToSize(Label* label, const Size& size, bool followLabel, Vec2* scaleOut = nullptr)
{
    if (followLabel) {
        label->setScale(1.0f);
    } else {
        const Size& natural = label->getContentSize();
        if (natural.width <= 0.0f || natural.height <= 0.0f) {
            label->setScale(1.0f);
            return false;
        }
        label->setScaleX(size.width / natural.width);
        label->setScaleY(size.height / natural.height);
    }
    if (scaleOut) {
        *scaleOut = Vec2(label->getScaleX(), label->getScaleY());
    }
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    return true;
}

}  // namespace engine::ui
