#include "audio/CDFloatInterpolator.h"

#include <cmath>

namespace LegacyAudio {

float CDFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f) return end;
    const float delta = end - start;
    switch (interpolationType) {
    case kIT_Linear:
        return start + delta * t;
    case kIT_SCurve:
        return start + delta * t * t * (3.0f - 2.0f * t);
    case kIT_Exponential:
        if (end > start) {
            // Rising: slow start, quick finish; t = 0 stays exactly at the start.
            return start + delta * (t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
        }
        // Falling: quick start, slow finish.
        return start + delta * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

}  // namespace LegacyAudio
