/*
 * Turns the value held by each frame kind into the matching engine action. The results all pass
 * through getEasingAction, which applies the tween code and lets a null action through. Rotation
 * alone looks at the source frame; the other kinds inherit the two-argument getAction, which drops
 * it.
 */
#include "studio/ActionFrameKinds.h"

#include <cstdint>

#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/TintTo.h"

namespace engine::studio {

ActionMoveFrame* ActionMoveFrame::create() { return createAutoreleased<ActionMoveFrame>(); }

ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return getEasingAction(MoveTo::create(duration, _position));
}

ActionScaleFrame* ActionScaleFrame::create() { return createAutoreleased<ActionScaleFrame>(); }

ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getEasingAction(ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionRotationFrame* ActionRotationFrame::create() { return createAutoreleased<ActionRotationFrame>(); }

ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getEasingAction(RotateTo::create(duration, _rotation));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* sourceFrame)
{
    // The cast gives null both for a null source and for a frame of another kind, so both take the
    // absolute turn.
    auto* source = dynamic_cast<ActionRotationFrame*>(sourceFrame);
    if (source == nullptr) return getAction(duration);
    // The difference is signed and not reduced to one turn: 30 to 390 degrees turns by +360, 90 to
    // 45 by -45.
    return getEasingAction(RotateBy::create(duration, _rotation - source->_rotation));
}

ActionTintFrame* ActionTintFrame::create() { return createAutoreleased<ActionTintFrame>(); }

ActionInterval* ActionTintFrame::getAction(float duration)
{
    return getEasingAction(TintTo::create(duration, _color.r, _color.g, _color.b));
}

ActionFadeFrame* ActionFadeFrame::create() { return createAutoreleased<ActionFadeFrame>(); }

// Opacities outside 0..255 wrap: 300 becomes 44 and -1 becomes 255.
ActionInterval* ActionFadeFrame::getAction(float duration)
{
    // The opacity came from an int; a 64-bit step keeps its float rounding in range.
    const auto opacity = static_cast<std::uint8_t>(static_cast<std::int64_t>(_opacity));
    return getEasingAction(FadeTo::create(duration, opacity));
}

}  // namespace engine::studio
