#pragma once

namespace LegacyAudio {

/// Maps a progress t in 0..1 onto a value between `start` and `end` along one of three curves.
class CDFloatInterpolator {
public:
    /// Curves (`interpolationType`).
    enum Type { kIT_Linear = 0, kIT_SCurve = 1, kIT_Exponential = 2 };

    CDFloatInterpolator(int type, float startValue, float endValue)
        : start(startValue), end(endValue), interpolationType(type) {}

    /// The value at t: `end` from t = 1 on; 0 for an unknown curve.
    float interpolate(float t) const;

    float start = 0.0f;
    float end = 0.0f;
    int interpolationType = kIT_Linear;
};

}  // namespace LegacyAudio
