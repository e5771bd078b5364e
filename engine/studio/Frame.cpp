#include "studio/Frame.h"

#include "action/TweenFunction.h"
#include "scene/Node.h"
#include "studio/ActionTimeline.h"
#include "studio/Timeline.h"

namespace engine::studio::timeline {

namespace {
namespace label_frame {

/// Values a custom curve reads: the y of four control points at indices 1, 3, 5 and 7.
constexpr std::size_t kCustomCurveValues = 8;

}  // namespace label_frame
}  // namespace

Frame::~Frame() { safeRelease(_node); }

void Frame::setNode(Node* node) { assignRetained(_node, node); }

void Frame::apply(float percent)
{
    if (!_tween) return;
    if (_tweenType != tweenfunc::LINEAR && _tweenType != kNoTween) percent = tweenPercent(percent);
    onApply(percent);
}

void Frame::onApply(float /*percent*/) {}

float Frame::tweenPercent(float percent)
{
    // A custom curve with fewer than four points would read past the list: it stays linear.
    const bool tooShortForCustom = _tweenType == tweenfunc::CUSTOM &&
                                   _easingParams.size() < label_frame::kCustomCurveValues;
    const float* params =
        _easingParams.empty() || tooShortForCustom ? nullptr : _easingParams.data();
    return tweenfunc::tweenTo(percent, _tweenType, params);
}

void Frame::emitEvent()
{
    if (_timeline != nullptr && _timeline->getActionTimeline() != nullptr) {
        _timeline->getActionTimeline()->emitFrameEvent(this);
    }
}

void Frame::cloneProperty(Frame* other)
{
    _frameIndex = other->_frameIndex;
    _tween = other->_tween;
    _tweenType = other->_tweenType;
    _easingParams = other->_easingParams;
}

}  // namespace engine::studio::timeline
