#pragma once

#include "base/Color.h"
#include "math/Vec2.h"
#include "studio/ActionFrame.h"

namespace engine::studio {

/// Moves a node to `position` (MoveTo).
class ActionMoveFrame : public ActionFrame {
public:
    /// A frame at (0, 0), autoreleased; null on allocation failure.
    static ActionMoveFrame* create();
    ActionMoveFrame() : ActionFrame(Move) {}
    bool init() { return true; }

    void setPosition(const Vec2& position) { _position = position; }
    const Vec2& getPosition() const { return _position; }
    using ActionFrame::getAction;
    ActionInterval* getAction(float duration) override;

private:
    Vec2 _position;
};

/// Scales a node to (`scaleX`, `scaleY`) (ScaleTo).
class ActionScaleFrame : public ActionFrame {
public:
    /// A frame of scale (1, 1), autoreleased; null on allocation failure.
    static ActionScaleFrame* create();
    ActionScaleFrame() : ActionFrame(Scale) {}
    bool init() { return true; }

    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    using ActionFrame::getAction;
    ActionInterval* getAction(float duration) override;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

/// Turns a node to `rotation` degrees (RotateTo), or by the difference from a source frame's
/// rotation (RotateBy).
class ActionRotationFrame : public ActionFrame {
public:
    /// A frame of 0 degrees, autoreleased; null on allocation failure.
    static ActionRotationFrame* create();
    ActionRotationFrame() : ActionFrame(Rotation) {}
    bool init() { return true; }

    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    ActionInterval* getAction(float duration) override;
    /// A RotateBy of (rotation - source rotation) when `sourceFrame` is a rotation frame;
    /// otherwise getAction(duration).
    ActionInterval* getAction(float duration, ActionFrame* sourceFrame) override;

private:
    float _rotation = 0.0f;
};

/// Tints a node to `color` (TintTo).
class ActionTintFrame : public ActionFrame {
public:
    /// A white frame, autoreleased; null on allocation failure.
    static ActionTintFrame* create();
    ActionTintFrame() : ActionFrame(Tint) {}
    bool init() { return true; }

    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    using ActionFrame::getAction;
    ActionInterval* getAction(float duration) override;

private:
    Color3B _color = Color3B::WHITE;
};

/// Fades a node to `opacity` (FadeTo), taking the low byte of the integer opacity.
class ActionFadeFrame : public ActionFrame {
public:
    /// A frame of opacity 255, autoreleased; null on allocation failure.
    static ActionFadeFrame* create();
    ActionFadeFrame() : ActionFrame(Fade) {}
    bool init() { return true; }

    void setOpacity(int opacity) { _opacity = static_cast<float>(opacity); }
    float getOpacity() const { return _opacity; }
    using ActionFrame::getAction;
    ActionInterval* getAction(float duration) override;

private:
    float _opacity = 255.0f;
};

}  // namespace engine::studio
