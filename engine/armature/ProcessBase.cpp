/*
 * Advances a frame position from elapsed seconds and reports each step through updateHandler.
 * play, pause, resume and stop only set flags, which update reads on its next call.
 */
#include "armature/ProcessBase.h"

#include <cmath>

namespace engine::studio {

void ProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0;
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    _isPause = false;
    _isPlaying = true;
}

// Completion also blocks update after a resume; play clears it.
void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float dt)
{
    if (_isComplete || _isPause) return;
    // A clip of no frames never advances; a step longer than a second (a stall) is dropped.
    if (_rawDuration <= 0 || dt > 1.0f || !(dt >= 0)) return;
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        _currentFrame += _processScale * (dt / _animationInternal);
        // Taken before the wrap, so it can pass 1: at frame 8 of 10, a step of 0.05 s at scale 1
        // adds 3 frames, giving 1.1 and a wrapped frame of 1.
        _currentPercent = _currentFrame / _nextFrameIndex;
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
    }
    updateHandler();
}

int ProcessBase::getCurrentFrameIndex()
{
    _curFrameIndex = toInt(static_cast<double>(_currentPercent) * (_rawDuration - 1));
    return _curFrameIndex;
}

void ProcessBase::gotoFrame(int frameIndex)
{
    if (_loopType == ANIMATION_NO_LOOP) _loopType = ANIMATION_MAX;
    else if (_loopType == ANIMATION_TO_LOOP_FRONT) _loopType = ANIMATION_LOOP_FRONT;
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

}  // namespace engine::studio
