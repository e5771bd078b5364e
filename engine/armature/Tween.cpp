/*
 * Turns the frame position kept by the base class into the pose of one bone. play sets up a blend
 * from the present pose to the first key frame, and updateHandler carries that blend on and then
 * walks the key frames. updateFrameData finds the interval around the position and returns the
 * eased percent in it, setBetween stores the interval as a start (_from) and a difference
 * (_between), and tweenNodeTo writes start plus percent times difference. init must succeed before
 * play, because the working frames and the bone are used unchecked.
 */
#include "armature/Tween.h"

#include <cmath>
#include <new>

#include "action/TweenFunction.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataModel.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/TransformHelper.h"

namespace engine::studio {

namespace {
namespace bone_tween {

/// Easing code meaning that values do not change inside the interval.
constexpr int kNoInterpolation = 10000;
/// Parameters the custom curve reads.
constexpr std::size_t kCustomEasingParameters = 8;

/// The easing parameters a curve may read, or null when the frame has too few for it.
const float* easingParameters(const FrameData& frame, int code)
{
    // The size check keeps a curve from reading past the end of the parameters stored with the
    // frame.
    const std::size_t needed = code == tweenfunc::CUSTOM ? kCustomEasingParameters : 1;
    return frame.easingParams.size() >= needed ? frame.easingParams.data() : nullptr;
}

}  // namespace bone_tween
}  // namespace

Tween* Tween::create(Bone* bone)
{
    return createAutoreleased<Tween>(bone);
}

// Only the two working frames are owned here. The bone, its tween data, the movement and the
// animation are borrowed and are not released.
Tween::~Tween()
{
    if (_from) _from->release();
    if (_between) _between->release();
}

bool Tween::init(Bone* bone)
{
    // Frames from an earlier init are reused, so a repeated call does not leak them.
    if (!_from) _from = new (std::nothrow) FrameData();
    if (!_between) _between = new (std::nothrow) FrameData();
    if (!_from || !_between || !bone) return false;
    _bone = bone;
    _tweenData = bone->getTweenData();
    _tweenData->displayIndex = -1;
    // Stays null for a bone without an armature; searchInterval tests for that before it sends an
    // event.
    _animation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// With both durations at 0, the range test in updateFrameData holds for every position, so the
// next call has to search again, starting at the first key frame.
void Tween::resetInterval()
{
    _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    // An empty movement leaves the one already running untouched.
    if (!movementBoneData || movementBoneData->frameList.empty()) return;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    resetInterval();
    // Remembered before it is replaced, because restarting the same movement snaps to its first
    // key frame instead of blending.
    MovementBoneData* previous = _movementBoneData;
    setMovementBoneData(movementBoneData);
    _rawDuration = toInt(movementBoneData->duration);

    FrameData* nextKeyFrame = movementBoneData->getFrameData(0);
    // Taking over the display index first gives both ends of the blend the same visibility. With
    // the -1 set by init, setBetween would jump straight to a visible key frame.
    _tweenData->displayIndex = nextKeyFrame->displayIndex;
    Armature* armature = _bone->getArmature();
    if (armature && armature->getArmatureData() &&
        armature->getArmatureData()->dataVersion >= kArmatureVersionCombined) {
        // From this data version on, the tween data is an offset from the bone data. Subtracting
        // equal scales gives 0, so 1 is added to return to a neutral scale.
        TransformHelper::nodeSubtract(*_tweenData, *_bone->getBoneData());
        _tweenData->scaleX += 1;
        _tweenData->scaleY += 1;
    }

    if (_rawDuration == 0) {
        _loopType = SINGLE_FRAME;
        if (durationTo == 0) setBetween(nextKeyFrame, nextKeyFrame);
        else setBetween(_tweenData, nextKeyFrame);
        _frameTweenEasing = 0;
    } else if (movementBoneData->frameList.size() > 1) {
        // The movement's scale stretches the length: 20 frames at scale 0.5 run as 10.
        _durationTween = toInt(static_cast<double>(durationTween) * movementBoneData->scale);
        if (loop && movementBoneData->delay != 0) {
            // A delayed loop blends towards the pose at 1 - delay of the movement, not towards the
            // first key frame. updateFrameData must run first, as it loads the interval that
            // tweenNodeTo reads; _between then doubles as the target, which works because each
            // field is read before it is overwritten.
            setBetween(_tweenData, tweenNodeTo(updateFrameData(1 - movementBoneData->delay), _between));
        } else if (durationTo == 0 || previous == movementBoneData) {
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(_tweenData, nextKeyFrame);
        }
    }
    tweenNodeTo(0);
}

void Tween::gotoAndPlay(int frameIndex)
{
    gotoFrame(frameIndex);
    resetInterval();
    _isPlaying = true;
    _isComplete = _isPause = false;
    // Frame 5 of a movement with raw duration 11 gives 5 / 10 = 0.5, as positions run from 0 to
    // duration - 1.
    _currentPercent = safeRatio(static_cast<float>(_curFrameIndex), static_cast<float>(_rawDuration - 1));
    _currentFrame = _nextFrameIndex * _currentPercent;
}

void Tween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::completeTween(float& percent)
{
    percent = 1;
    _isComplete = true;
    _isPlaying = false;
}

// A percent of 1 or more ends the current phase, and _loopType says which phase follows. Only the
// local percent is adjusted here; _currentPercent keeps its value.
void Tween::updateHandler()
{
    float percent = _currentPercent;
    if (percent >= 1) {
        switch (_loopType) {
        case ANIMATION_NO_LOOP:
            _loopType = ANIMATION_MAX;
            if (_durationTween <= 0) {
                completeTween(percent);
                break;
            }
            // The frames run beyond the blend are carried into the movement: percent 1.2 of a 10
            // frame blend is 2 frames over, and with a _durationTween of 40 that starts the
            // movement at 0.05, which is frame 2.
            percent = (percent - 1) * _nextFrameIndex / _durationTween;
            if (percent >= 1) {
                completeTween(percent);
                break;
            }
            _nextFrameIndex = _durationTween;
            _currentFrame = percent * _durationTween;
            resetInterval();
            break;
        case SINGLE_FRAME:
        case ANIMATION_MAX:
            completeTween(percent);
            break;
        case ANIMATION_TO_LOOP_FRONT:
            _loopType = ANIMATION_LOOP_FRONT;
            _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
            if (_movementBoneData->delay != 0) {
                // A delay of 0.25 on 40 frames starts the loop at frame 30, percent 0.75, the pose
                // the blend in play was aimed at.
                _currentFrame = (1 - _movementBoneData->delay) * static_cast<float>(_nextFrameIndex);
                percent = _currentFrame / static_cast<float>(_nextFrameIndex);
            } else {
                percent = 0;
                _currentFrame = 0;
            }
            resetInterval();
            break;
        default:
            // Position 42 of 40 wraps to 2, while percent stays at 1 or more for this update so
            // that the end of the lap is still processed. The fallback to 1 avoids a division by
            // zero.
            _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex > 0 ? _nextFrameIndex : 1));
            break;
        }
    }
    // Blends slow down towards their end along a quarter sine wave: 0.5 becomes about 0.71.
    if (percent < 1 && _loopType < ANIMATION_LOOP_FRONT) {
        percent = static_cast<float>(std::sin(percent * 3.141592653589793 / 2));
    }
    if (_loopType >= ANIMATION_LOOP_FRONT) percent = updateFrameData(percent);
    // Tested after updateFrameData, which may just have entered an interval with a different
    // easing.
    if (_frameTweenEasing != bone_tween::kNoInterpolation) tweenNodeTo(percent);
}

void Tween::setBetween(FrameData* from, FrameData* to, bool limit)
{
    if (!from || !to) return;
    // A negative display index means nothing is shown, so there is no pose to blend with. The
    // visible end is held instead, and subtracting a frame from itself leaves no movement.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        _from->copy(to);
        _between->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        _from->copy(from);
        _between->subtract(to, to, limit);
    } else {
        _from->copy(from);
        _between->subtract(from, to, limit);
    }
    // A frame without tweening is taken over whole. The flag is then set again on the tween data,
    // or a later blend starting from it would be frozen by tweenNodeTo.
    if (!_from->isTween) {
        _tweenData->copy(_from);
        _tweenData->isTween = true;
    }
    arriveKeyFrame(from);
}

void Tween::arriveKeyFrame(FrameData* keyFrame)
{
    if (!keyFrame) return;
    DisplayManager* displays = _bone->getDisplayManager();
    // A display forced on the bone wins over the one named by the key frame.
    if (!displays->isForceChangeDisplay()) displays->changeDisplayWithIndex(keyFrame->displayIndex, false);
    _tweenData->zOrder = keyFrame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);
    Armature* child = _bone->getChildArmature();
    if (child && !keyFrame->movementName.empty()) child->getAnimation()->play(keyFrame->movementName);
}

FrameData* Tween::tweenNodeTo(float percent, FrameData* node)
{
    if (!node) node = _tweenData;
    // Percent 0 holds the start pose for the whole interval. Otherwise x 10 with a difference of
    // 20 gives 15 at percent 0.25.
    if (!_from->isTween) percent = 0;
    node->x = _from->x + percent * _between->x;
    node->y = _from->y + percent * _between->y;
    node->scaleX = _from->scaleX + percent * _between->scaleX;
    node->scaleY = _from->scaleY + percent * _between->scaleY;
    node->skewX = _from->skewX + percent * _between->skewX;
    node->skewY = _from->skewY + percent * _between->skewY;
    _bone->setTransformDirty(true);
    if (_between->useColor) tweenColorTo(percent, node);
    return node;
}

void Tween::tweenColorTo(float percent, FrameData* node)
{
    node->a = toInt(_from->a + static_cast<double>(percent) * _between->a);
    node->r = toInt(_from->r + static_cast<double>(percent) * _between->r);
    node->g = toInt(_from->g + static_cast<double>(percent) * _between->g);
    node->b = toInt(_from->b + static_cast<double>(percent) * _between->b);
    _bone->updateColor();
}

// Walks forward from the end of the current interval until one contains the position, firing the
// event of each key frame it starts from. With key frames at 0, 10 and 20 and position 12, a walk
// from index 0 passes 0 and stops at 10 to 20.
void Tween::searchInterval(float played)
{
    const auto& frames = _movementBoneData->frameList;
    const int length = static_cast<int>(frames.size());
    FrameData* from = nullptr;
    FrameData* to = nullptr;
    // Every key frame passed is visited once; frames out of order in a file cannot make the
    // walk go round for ever: it stops after one full turn.
    for (int step = 0; step <= length; ++step) {
        _fromIndex = _toIndex;
        from = frames.at(static_cast<std::size_t>(_fromIndex));
        _totalDuration = from->frameIndex;
        _toIndex = _fromIndex + 1 >= length ? 0 : _fromIndex + 1;
        to = frames.at(static_cast<std::size_t>(_toIndex));
        if (!from->eventName.empty() && _animation && !_animation->isIgnoreFrameEvent()) {
            _animation->frameEvent(_bone, from->eventName, from->frameIndex, toInt(played));
        }
        // The equality test is needed where the next key frame has the same or a lower index, as
        // with duplicates or the last frame, since the range test below cannot match there.
        if (played == from->frameIndex || (_passLastFrame && _fromIndex == length - 1)) break;
        if (!(played < from->frameIndex || played >= to->frameIndex)) break;
    }
    // From the last key frame back to the first this is negative, such as 0 - 20 = -20.
    // updateFrameData then returns 0, which holds the last pose, and searches again on its next
    // call.
    _betweenDuration = to->frameIndex - from->frameIndex;
    _frameTweenEasing = from->tweenEasing;
    setBetween(from, to, false);
}

float Tween::updateFrameData(float percent)
{
    // With a delay the position wraps, so 1.25 becomes 0.25; without one it may run past the last
    // key frame.
    if (percent > 1 && _movementBoneData->delay != 0) percent = percent - std::floor(percent);
    const float played = static_cast<float>(_rawDuration - 1) * percent;
    const auto& frames = _movementBoneData->frameList;
    if (frames.empty()) return _currentPercent;
    if (played < _totalDuration || played >= _totalDuration + _betweenDuration) {
        FrameData* first = frames.front();
        FrameData* last = frames.back();
        if (played < first->frameIndex) {
            setBetween(first, first);
            return _currentPercent;
        }
        if (played >= last->frameIndex) {
            // The first time past the end still goes through searchInterval, so the last key
            // frame's event fires. Later calls only hold that frame, and with no difference left
            // the returned percent has no effect on the pose.
            if (_passLastFrame) {
                setBetween(last, last);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }
        // The index may come from a longer frame list, as setMovementBoneData does not reset it.
        if (_toIndex >= static_cast<int>(frames.size())) _toIndex = 0;
        searchInterval(played);
    }
    // A zero-length interval stands at its start.
    float result = _betweenDuration > 0 ? (played - _totalDuration) / _betweenDuration : 0.0f;
    // An easing of 0 on the key frame means that the easing of the whole movement applies.
    const int code = _frameTweenEasing != 0 ? _frameTweenEasing : _tweenEasing;
    if (code != 0 && code != bone_tween::kNoInterpolation && !_passLastFrame) {
        result = tweenfunc::tweenTo(result, code, bone_tween::easingParameters(*_from, code));
    }
    return result;
}

}  // namespace engine::studio
