#pragma once

#include "base/Ref.h"

namespace engine::studio {

/// Loop states of a frame clock.
enum AnimationType {
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP = -3,
    ANIMATION_TO_LOOP_FRONT = -2,
    ANIMATION_LOOP_FRONT = 0,
    ANIMATION_LOOP_BACK = 1,
    ANIMATION_MAX = 2,
};

/// A frame clock: turns elapsed seconds into a frame position and the percentage of the
/// current phase. One data frame lasts 1/60 s at a process scale of 1; steps longer than one
/// second are dropped; a phase of length 0 completes at once instead of dividing by zero.
class ProcessBase : public Ref {
public:
    ~ProcessBase() override = default;

    /// Starts playing: the first phase lasts `durationTo` frames.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    /// Advances the clock by `dt` seconds (see the class comment), then updateHandler().
    virtual void update(float dt);
    /// currentPercent × (rawDuration − 1), truncated (0 for an empty clip).
    virtual int getCurrentFrameIndex();

    virtual void setProcessScale(float scale) { _processScale = scale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) { _isPause = pause; }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }
    int getLoopType() const { return _loopType; }
    float getCurrentFrame() const { return _currentFrame; }
    int getNextFrameIndex() const { return _nextFrameIndex; }

protected:
    /// Skips a first phase and moves to `frameIndex`.
    virtual void gotoFrame(int frameIndex);
    /// Called after each clock step; nothing in the base.
    virtual void updateHandler() {}
    /// `value` truncated to an int, clamped to ±2^30 (NaN gives 0): file data and caller speeds
    /// can make positions and colours of any size.
    static int toInt(double value)
    {
        constexpr double kLimit = 1073741824.0;
        if (!(value == value)) return 0;
        return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
    }
    /// `numerator / denominator`, or 0 when the denominator is not positive.
    static float safeRatio(float numerator, float denominator)
    {
        return denominator > 0 ? numerator / denominator : 0.0f;
    }

    float _processScale = 1;
    bool _isPause = true;
    bool _isComplete = true;
    bool _isPlaying = false;
    float _currentPercent = 0;
    int _rawDuration = 0;
    int _loopType = ANIMATION_LOOP_BACK;
    int _tweenEasing = 0;
    float _animationInternal = 1.0f / 60.0f;
    int _durationTween = 0;
    float _currentFrame = 0;
    int _curFrameIndex = 0;
    int _nextFrameIndex = 0;
};

}  // namespace engine::studio
