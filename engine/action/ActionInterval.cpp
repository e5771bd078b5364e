#include "action/ActionInterval.h"

#include "math/MathBase.h"

#include <algorithm>

namespace engine {

float storedActionDuration(float duration)
{
    return duration == 0.0f ? kFloatEpsilon : duration;
}

bool ActionInterval::initWithDuration(float duration)
{
    _duration = storedActionDuration(duration);
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    const float progress = _elapsed / std::max(_duration, kFloatEpsilon);
    float clamped = 0.0f;
    if (progress >= 1.0f) {
        clamped = 1.0f;
    } else if (progress > 0.0f) {
        clamped = progress;
    }
    update(clamped);
}

}  // namespace engine
