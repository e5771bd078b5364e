/*
 * Each frame kind here writes one property of its node, or starts something, when its track enters
 * it through onEnter. The kinds that tween also store in onEnter the difference between their
 * value and the next key frame's. Frame::apply later passes an eased fraction to onApply, which
 * adds that share of the difference to the start value. So setNode has to come before onEnter, and
 * onEnter before apply. The next frame is cast without a check, so one track must hold a single
 * kind. Clones take over values but no node or track, which must be set on them again.
 */
#include "studio/FrameKinds.h"

#include "2d/BlendProtocol.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "scene/Node.h"
#include "studio/ActionTimeline.h"
#include "studio/Timeline.h"

namespace engine::studio::timeline {

namespace {
namespace label_frame_kinds {

/// A new frame of kind T with `source`'s values, its kind fields copied by `copyValues`.
template <typename T, typename Copy>
Frame* cloneFrame([[maybe_unused]] T* source, Copy copyValues)
{
    // The source argument only lets the compiler deduce T; the values travel through the lambda,
    // which captures the source itself.
    T* frame = T::create();
    if (frame == nullptr) return nullptr;
    // Runs after create, so values the lambda copies replace the defaults, and whatever create
    // itself sets up stays unless the lambda overwrites it.
    copyValues(frame);
    return frame;
}

// Goes through a 32-bit integer because converting a float outside 0 to 255 straight to a byte is
// undefined in C++. The fraction is cut off and the low eight bits are kept: 127.9 gives 127, and
// 260.0 gives 4.
std::uint8_t lowByte(float value) { return static_cast<std::uint8_t>(static_cast<std::int32_t>(value)); }

}  // namespace label_frame_kinds
}  // namespace

using namespace label_frame_kinds;

// ---- VisibleFrame ------------------------------------------------------------------------------

VisibleFrame* VisibleFrame::create() { return createAutoreleased<VisibleFrame>(); }

void VisibleFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/)
{
    // The node is null until setNode has been called; entering the frame then does nothing.
    if (_node != nullptr) _node->setVisible(_visible);
}

Frame* VisibleFrame::clone()
{
    return cloneFrame(this, [this](VisibleFrame* f) {
        f->setVisible(_visible);
        // Copies the shared key-frame values: index, tween flag, tween type and easing parameters.
        // Node and timeline stay null in the clone.
        f->cloneProperty(this);
    });
}

// ---- TextureFrame ------------------------------------------------------------------------------

TextureFrame* TextureFrame::create() { return createAutoreleased<TextureFrame>(); }

void TextureFrame::setNode(Node* node)
{
    Frame::setNode(node);
    // The cast is done once here, not at every entry. The sprite pointer holds no reference of its
    // own; it is the same object that Frame::setNode has just retained. A node of another class
    // leaves it null, and onEnter then does nothing.
    _sprite = dynamic_cast<Sprite*>(node);
}

void TextureFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/)
{
    if (_sprite == nullptr) return;
    // 1. Keep the blend function: a new texture may choose another one.
    const BlendFunc saved = _sprite->getBlendFunc();
    // 2. A sprite frame of that name, else an image file.
    SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName);
    // A cached sprite frame wins over an image file of the same name. With an empty name and no
    // such sprite frame, the sprite keeps its current picture.
    if (spriteFrame != nullptr) {
        _sprite->setSpriteFrame(spriteFrame);
    } else if (!_textureName.empty()) {
        _sprite->setTexture(_textureName);
    }
    // 3. Restore the blend function.
    if (_sprite->getBlendFunc() != saved) _sprite->setBlendFunc(saved);
}

Frame* TextureFrame::clone()
{
    return cloneFrame(this, [this](TextureFrame* f) {
        f->setTextureName(_textureName);
        f->cloneProperty(this);
    });
}

// ---- RotationSkewFrame -------------------------------------------------------------------------

RotationSkewFrame* RotationSkewFrame::create() { return createAutoreleased<RotationSkewFrame>(); }

void RotationSkewFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    _node->setRotationSkewX(_skewX);
    _node->setRotationSkewY(_skewY);
    if (_tween) {
        // The cast goes to SkewFrame, the base that holds the skew values. For the last key frame
        // the next frame is this one, so both differences become 0 and onApply leaves the node
        // alone.
        auto* next = static_cast<SkewFrame*>(nextFrame);
        _betweenSkewX = next->getSkewX() - _skewX;
        _betweenSkewY = next->getSkewY() - _skewY;
    }
}

void RotationSkewFrame::onApply(float percent)
{
    // Both differences must be 0 to skip the write; if one axis changes, both are set, the still
    // one to its start value.
    if (_node == nullptr || (_betweenSkewX == 0 && _betweenSkewY == 0)) return;
    _node->setRotationSkewX(_skewX + _betweenSkewX * percent);
    _node->setRotationSkewY(_skewY + _betweenSkewY * percent);
}

Frame* RotationSkewFrame::clone()
{
    return cloneFrame(this, [this](RotationSkewFrame* f) {
        f->setSkewX(_skewX);
        f->setSkewY(_skewY);
        f->cloneProperty(this);
    });
}

// ---- PositionFrame -----------------------------------------------------------------------------

PositionFrame* PositionFrame::create() { return createAutoreleased<PositionFrame>(); }

void PositionFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    _node->setPosition(_position);
    // The differences are refreshed only for a tweened frame; Frame::apply returns early for the
    // others, so they never use them.
    if (_tween) {
        const Vec2& next = static_cast<PositionFrame*>(nextFrame)->getPosition();
        _betweenX = next.x - _position.x;
        _betweenY = next.y - _position.y;
    }
}

void PositionFrame::onApply(float percent)
{
    if (_node == nullptr || (_betweenX == 0 && _betweenY == 0)) return;
    // Computed from the stored start, not from the node's current position, so steps don't add up
    // errors. From (10, 20) to (30, 20) the difference is (20, 0), and a fraction of 0.25 gives
    // (15, 20).
    _node->setPosition(Vec2(_position.x + _betweenX * percent, _position.y + _betweenY * percent));
}

Frame* PositionFrame::clone()
{
    return cloneFrame(this, [this](PositionFrame* f) {
        f->setPosition(_position);
        f->cloneProperty(this);
    });
}

// ---- ScaleFrame --------------------------------------------------------------------------------

ScaleFrame* ScaleFrame::create() { return createAutoreleased<ScaleFrame>(); }

void ScaleFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    // Differences are additive, not ratios: from scale 1 to 3 the difference is 2, so halfway the
    // scale is 2.
    if (_tween) {
        auto* next = static_cast<ScaleFrame*>(nextFrame);
        _betweenScaleX = next->getScaleX() - _scaleX;
        _betweenScaleY = next->getScaleY() - _scaleY;
    }
}

void ScaleFrame::onApply(float percent)
{
    // Without a difference the node is not written, so a scale set elsewhere after onEnter is kept
    // while this frame is current.
    if (_node == nullptr || (_betweenScaleX == 0 && _betweenScaleY == 0)) return;
    _node->setScaleX(_scaleX + _betweenScaleX * percent);
    _node->setScaleY(_scaleY + _betweenScaleY * percent);
}

Frame* ScaleFrame::clone()
{
    return cloneFrame(this, [this](ScaleFrame* f) {
        f->setScaleX(_scaleX);
        f->setScaleY(_scaleY);
        f->cloneProperty(this);
    });
}

// ---- AnchorPointFrame --------------------------------------------------------------------------

AnchorPointFrame* AnchorPointFrame::create() { return createAutoreleased<AnchorPointFrame>(); }

void AnchorPointFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    if (_tween) {
        const Vec2& next = static_cast<AnchorPointFrame*>(nextFrame)->getAnchorPoint();
        _betweenX = next.x - _anchorPoint.x;
        _betweenY = next.y - _anchorPoint.y;
    }
    _node->setAnchorPoint(_anchorPoint);
}

void AnchorPointFrame::onApply(float percent)
{
    if (_node == nullptr || (_betweenX == 0 && _betweenY == 0)) return;
    // An easing curve can return a fraction below 0 or above 1; the result then lies outside the
    // two key values, as nothing clamps it.
    _node->setAnchorPoint(
        Vec2(_betweenX * percent + _anchorPoint.x, _betweenY * percent + _anchorPoint.y));
}

Frame* AnchorPointFrame::clone()
{
    return cloneFrame(this, [this](AnchorPointFrame* f) {
        f->setAnchorPoint(_anchorPoint);
        f->cloneProperty(this);
    });
}

// ---- InnerActionFrame --------------------------------------------------------------------------

const std::string InnerActionFrame::WHOLE_TIMELINE_NAME = "-- ALL --";

InnerActionFrame* InnerActionFrame::create() { return createAutoreleased<InnerActionFrame>(); }

void InnerActionFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    // 1. The inner timeline runs on the node under the node's tag.
    auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
    // Nothing to control when no action runs under the node's tag, or when that action is not an
    // ActionTimeline.
    if (inner == nullptr) return;
    // 2. A single frame.
    if (_innerActionType == InnerActionType::SingleFrame) {
        // The single frame index is passed on directly; neither the range nor the outer timeline's
        // length affects it.
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    // 3. The range: the whole timeline, a named clip, or the stored indices.
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    // A name that is neither the whole-timeline name nor a known clip leaves the stored indices in
    // force.
    if (_enterWithName) {
        if (_animationName == WHOLE_TIMELINE_NAME) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->hasAnimationInfo(_animationName)) {
            const AnimationInfo& info = inner->getAnimationInfo(_animationName);
            start = info.startIndex;
            end = info.endIndex;
        }
    }
    // 4. The inner range may not run past the outer timeline's end.
    ActionTimeline* outer = _timeline ? _timeline->getActionTimeline() : nullptr;
    if (outer != nullptr) {
        // The frame index is unsigned, so the sum is done in signed 64-bit; otherwise a negative
        // result would wrap to a large positive one. With an outer duration of 100, this frame at
        // 80 and an inner range of 10 to 40, 20 frames remain for a range of 30: room is -10, and
        // end becomes 10 + 100 - 80 = 30.
        const std::int64_t room = static_cast<std::int64_t>(outer->getDuration()) -
                                  static_cast<std::int64_t>(_frameIndex) - end + start;
        if (room < 0) end = start + outer->getDuration() - static_cast<int>(_frameIndex);
    }
    // 5. Loop or play once.
    if (_innerActionType == InnerActionType::Loop) {
        inner->gotoFrameAndPlay(start, end, true);
    } else if (_innerActionType == InnerActionType::PlayOnce) {
        inner->gotoFrameAndPlay(start, end, false);
    }
}

Frame* InnerActionFrame::clone()
{
    return cloneFrame(this, [this](InnerActionFrame* f) {
        f->setInnerActionType(_innerActionType);
        f->setSingleFrameIndex(_singleFrameIndex);
        // Only the active way of choosing the range is copied; the other fields keep the defaults
        // from create.
        if (_enterWithName) {
            f->setEnterWithName(true);
            f->setAnimationName(_animationName);
        } else {
            f->setStartFrameIndex(_startFrameIndex);
            f->setEndFrameIndex(_endFrameIndex);
        }
        f->cloneProperty(this);
    });
}

// ---- ColorFrame --------------------------------------------------------------------------------

ColorFrame* ColorFrame::create() { return createAutoreleased<ColorFrame>(); }

void ColorFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    _node->setColor(_color);
    if (_tween) {
        const Color3B& next = static_cast<ColorFrame*>(nextFrame)->getColor();
        // Widened to signed integers because a channel may fall: from 200 to 100 the difference is
        // -100, and a fraction of 0.5 gives 150.
        _betweenRed = static_cast<std::int32_t>(next.r) - _color.r;
        _betweenGreen = static_cast<std::int32_t>(next.g) - _color.g;
        _betweenBlue = static_cast<std::int32_t>(next.b) - _color.b;
    }
}

void ColorFrame::onApply(float percent)
{
    // All three channels must be unchanged to skip the write.
    if (_node == nullptr || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0)) return;
    _node->setColor(Color3B(lowByte(_color.r + _betweenRed * percent),
                            lowByte(_color.g + _betweenGreen * percent),
                            lowByte(_color.b + _betweenBlue * percent)));
}

Frame* ColorFrame::clone()
{
    return cloneFrame(this, [this](ColorFrame* f) {
        f->setColor(_color);
        f->cloneProperty(this);
    });
}

// ---- AlphaFrame --------------------------------------------------------------------------------

AlphaFrame* AlphaFrame::create() { return createAutoreleased<AlphaFrame>(); }

void AlphaFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/)
{
    if (_node == nullptr) return;
    _node->setOpacity(_alpha);
    if (_tween) {
        // Signed for the same reason as the colour differences: fading from 255 to 0 gives -255.
        _betweenAlpha = static_cast<std::int32_t>(static_cast<AlphaFrame*>(nextFrame)->getAlpha()) -
                        _alpha;
    }
}

void AlphaFrame::onApply(float percent)
{
    if (_node == nullptr) return;
    // Unlike the other tweened kinds, this one writes even when the difference is 0, so the node's
    // opacity is set again at each apply.
    _node->setOpacity(lowByte(_alpha + _betweenAlpha * percent));
}

Frame* AlphaFrame::clone()
{
    return cloneFrame(this, [this](AlphaFrame* f) {
        f->setAlpha(_alpha);
        f->cloneProperty(this);
    });
}

// ---- EventFrame --------------------------------------------------------------------------------

EventFrame* EventFrame::create()
{
    EventFrame* frame = createAutoreleased<EventFrame>();
    // Set here and not in cloneProperty, which does not copy the flag; clones get it because they
    // are also made through create.
    if (frame != nullptr) frame->_enterWhenPassed = true;
    return frame;
}

void EventFrame::setNode(Node* node)
{
    Frame::setNode(node);
    // The action timeline is looked up once, so setTimeline must come before setNode and the track
    // must already know its action timeline. Otherwise the pointer is null and onEnter emits
    // nothing.
    _action = _timeline ? _timeline->getActionTimeline() : nullptr;
}

void EventFrame::onEnter(Frame* /*nextFrame*/, int currentFrameIndex)
{
    if (_action == nullptr) return;
    const auto index = static_cast<std::int64_t>(_frameIndex);
    // The event fires only if its index lies in the range being played and playback has reached
    // it. With a range of 0 to 60, a frame at 12 that is stepped over to 15 still fires, while one
    // at 70 does not.
    if (_action->getStartFrame() <= index && index <= _action->getEndFrame() &&
        index <= currentFrameIndex) {
        emitEvent();
    }
}

Frame* EventFrame::clone()
{
    return cloneFrame(this, [this](EventFrame* f) {
        f->setEvent(_event);
        f->cloneProperty(this);
    });
}

// ---- ZOrderFrame -------------------------------------------------------------------------------

ZOrderFrame* ZOrderFrame::create() { return createAutoreleased<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/)
{
    // Z-order is not tweened: the value holds until another frame or caller changes it.
    if (_node != nullptr) _node->setLocalZOrder(_zOrder);
}

Frame* ZOrderFrame::clone()
{
    return cloneFrame(this, [this](ZOrderFrame* f) {
        f->setZOrder(_zOrder);
        f->cloneProperty(this);
    });
}

// ---- BlendFuncFrame ----------------------------------------------------------------------------

BlendFuncFrame* BlendFuncFrame::create() { return createAutoreleased<BlendFuncFrame>(); }

void BlendFuncFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/)
{
    // The cast gives null both for a null node and for a node without a blend function, so one
    // test covers both.
    auto* blended = dynamic_cast<BlendProtocol*>(_node);
    if (blended != nullptr) blended->setBlendFunc(_blendFunc);
}

Frame* BlendFuncFrame::clone()
{
    return cloneFrame(this, [this](BlendFuncFrame* f) {
        f->setBlendFunc(_blendFunc);
        f->cloneProperty(this);
    });
}

}  // namespace engine::studio::timeline
