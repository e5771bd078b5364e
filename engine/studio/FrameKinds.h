#pragma once

#include <string>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "math/Vec2.h"
#include "studio/Frame.h"

namespace engine {
class Sprite;
}

namespace engine::studio::timeline {

class ActionTimeline;

/// Shows or hides the node on enter.
class VisibleFrame : public Frame {
public:
    /// A visible frame, autoreleased; null on allocation failure.
    static VisibleFrame* create();
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    bool _visible = true;
};

/// Changes a sprite's picture on enter: a sprite frame of that name, else an image file.
class TextureFrame : public Frame {
public:
    /// A frame with no texture name, autoreleased; null on allocation failure.
    static TextureFrame* create();
    /// Records the node, and the node as a sprite (null when it is not one).
    void setNode(Node* node) override;
    void setTextureName(const std::string& name) { _textureName = name; }
    const std::string& getTextureName() const { return _textureName; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    Sprite* _sprite = nullptr;
    std::string _textureName;
};

/// Carries the skew values of RotationSkewFrame.
class SkewFrame : public Frame {
public:
    void setSkewX(float skewX) { _skewX = skewX; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skewY) { _skewY = skewY; }
    float getSkewY() const { return _skewY; }

protected:
    float _skewX = 0, _skewY = 0;
    float _betweenSkewX = 0, _betweenSkewY = 0;
};

/// Sets and tweens the node's rotation skew.
class RotationSkewFrame : public SkewFrame {
public:
    /// A (0, 0) frame, autoreleased; null on allocation failure.
    static RotationSkewFrame* create();
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;
};

/// Sets and tweens the node's position.
class PositionFrame : public Frame {
public:
    /// A frame at (0, 0), autoreleased; null on allocation failure.
    static PositionFrame* create();
    void setPosition(const Vec2& position) { _position = position; }
    const Vec2& getPosition() const { return _position; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;

private:
    Vec2 _position;
    float _betweenX = 0, _betweenY = 0;
};

/// Sets and tweens the node's scale.
class ScaleFrame : public Frame {
public:
    /// A (1, 1) frame, autoreleased; null on allocation failure.
    static ScaleFrame* create();
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;

private:
    float _scaleX = 1, _scaleY = 1;
    float _betweenScaleX = 0, _betweenScaleY = 0;
};

/// Sets and tweens the node's anchor point.
class AnchorPointFrame : public Frame {
public:
    /// A (0.5, 0.5) frame, autoreleased; null on allocation failure.
    static AnchorPointFrame* create();
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;

private:
    float _betweenX = 0, _betweenY = 0;
    Vec2 _anchorPoint{0.5f, 0.5f};
};

/// How an inner action frame plays the timeline of a nested layout.
enum class InnerActionType : std::int32_t { Loop = 0, PlayOnce = 1, SingleFrame = 2 };

/// Plays, loops or pauses the timeline that a nested layout node runs under its own tag.
class InnerActionFrame : public Frame {
public:
    /// The clip name that means the whole inner timeline.
    static const std::string WHOLE_TIMELINE_NAME;

    /// A single-frame frame, autoreleased; null on allocation failure.
    static InnerActionFrame* create();
    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setStartFrameIndex(int index) { _startFrameIndex = index; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int index) { _endFrameIndex = index; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setSingleFrameIndex(int index) { _singleFrameIndex = index; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setEnterWithName(bool enterWithName) { _enterWithName = enterWithName; }
    bool isEnterWithName() const { return _enterWithName; }
    /// Sets the clip name only.
    void setAnimationName(const std::string& name) { _animationName = name; }
    const std::string& getAnimationName() const { return _animationName; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    InnerActionType _innerActionType = InnerActionType::SingleFrame;
    int _startFrameIndex = 0, _endFrameIndex = 0, _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

/// Sets and tweens the node's colour.
class ColorFrame : public Frame {
public:
    /// A white frame, autoreleased; null on allocation failure.
    static ColorFrame* create();
    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;

private:
    Color3B _color{255, 255, 255};
    std::int32_t _betweenRed = 0, _betweenGreen = 0, _betweenBlue = 0;
};

/// Sets and tweens the node's opacity.
class AlphaFrame : public Frame {
public:
    /// An opaque frame, autoreleased; null on allocation failure.
    static AlphaFrame* create();
    void setAlpha(std::uint8_t alpha) { _alpha = alpha; }
    std::uint8_t getAlpha() const { return _alpha; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;

private:
    std::uint8_t _alpha = 255;
    std::int32_t _betweenAlpha = 0;
};

/// Hands itself to the action timeline's frame-event listener when playback reaches it.
class EventFrame : public Frame {
public:
    /// A frame with no event name that is entered even when stepped over; null on failure.
    static EventFrame* create();
    /// Records the node and the owning track's action timeline.
    void setNode(Node* node) override;
    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    std::string _event;
    ActionTimeline* _action = nullptr;
};

/// Sets the node's local z-order on enter.
class ZOrderFrame : public Frame {
public:
    /// A z-order 0 frame, autoreleased; null on allocation failure.
    static ZOrderFrame* create();
    void setZOrder(int zOrder) { _zOrder = zOrder; }
    int getZOrder() const { return _zOrder; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    int _zOrder = 0;
};

/// Sets the blend function of a node that has one on enter.
class BlendFuncFrame : public Frame {
public:
    /// A (ONE, ONE_MINUS_SRC_ALPHA) frame, autoreleased; null on allocation failure.
    static BlendFuncFrame* create();
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

private:
    BlendFunc _blendFunc{1, 0x303};
};

}  // namespace engine::studio::timeline
