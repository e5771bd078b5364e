/*
 * Turns frame times into a progress from 0 to 1 for update(), and blends colour bytes by a
 * progress.
 */
#include "action/ActionInterval.h"

#include "math/MathBase.h"

#include <algorithm>

namespace engine {

float storedActionDuration(float duration)
{
    return duration == 0.0f ? kFloatEpsilon : duration;
}

std::uint8_t channelBetween(std::uint8_t from, std::uint8_t to, float t)
{
    const float start = from;
    const float value = start + (static_cast<float>(to) - start) * t;
    // Only NaN differs from itself. It would pass both range checks below, and converting it to a
    // byte is undefined.
    if (value != value) return from;
    if (value <= 0.0f) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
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
    // setDuration() stores its value unadjusted, so 0 or a negative duration can arrive here; the
    // maximum keeps the divisor positive.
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
