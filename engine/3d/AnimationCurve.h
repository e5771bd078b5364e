#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "base/Ref.h"
#include "math/Quaternion.h"

namespace engine {

/// How a curve is evaluated between two keys.
enum class CurveInterpolation { Linear = 0, Nearest = 1, QuatSlerp = 2, UserFunction = 3 };

/// Key frames of N floats (3: translation or scale; 4: rotation x, y, z, w) at ascending key
/// times (fractions of the clip, 0 to 1).
template <int N>
class AnimationCurve : public Ref {
public:
    /// A curve copying `count` times and count × N values; autoreleased; null for no keys.
    static AnimationCurve* create(const float* keyTimes, const float* values, int count)
    {
        if (count <= 0) return nullptr;
        auto* curve = new (std::nothrow) AnimationCurve();
        if (!curve) return nullptr;
        curve->_keyTimes.assign(keyTimes, keyTimes + count);
        curve->_values.assign(values, values + count * N);
        curve->autorelease();
        return curve;
    }

    /// Writes N floats for `time`: the end values outside the keys, else interpolated by `type`.
    void evaluate(float time, float* destination, CurveInterpolation type) const
    {
        const int count = getCount();
        if (count == 1 || time <= _keyTimes.front()) {
            std::memcpy(destination, &_values[0], N * sizeof(float));
            return;
        }
        if (time >= _keyTimes.back()) {
            std::memcpy(destination, &_values[static_cast<std::size_t>(count - 1) * N], N * sizeof(float));
            return;
        }
        const int index = findKeyIndex(time);
        if (index < 0) return;
        const float span = _keyTimes[index + 1] - _keyTimes[index];
        const float t = span > 0.0f ? (time - _keyTimes[index]) / span : 0.0f;
        const float* from = &_values[static_cast<std::size_t>(index) * N];
        const float* to = from + N;
        switch (type) {
        case CurveInterpolation::Linear:
            for (int i = 0; i < N; ++i) destination[i] = from[i] + t * (to[i] - from[i]);
            break;
        case CurveInterpolation::Nearest:
            std::memcpy(destination, t > 0.5f ? to : from, N * sizeof(float));
            break;
        case CurveInterpolation::QuatSlerp:
            slerp(from, to, t, destination);
            break;
        case CurveInterpolation::UserFunction:
            if (customEvaluator) customEvaluator(time, destination);
            break;
        }
    }

    /// Index of the key interval holding `time`, -1 when none.
    int findKeyIndex(float time) const
    {
        auto upper = std::upper_bound(_keyTimes.begin(), _keyTimes.end(), time);
        if (upper == _keyTimes.begin() || upper == _keyTimes.end()) {
            return (upper == _keyTimes.end() && !_keyTimes.empty() && time == _keyTimes.back())
                       ? static_cast<int>(_keyTimes.size()) - 2
                       : -1;
        }
        return static_cast<int>(upper - _keyTimes.begin()) - 1;
    }

    int getCount() const { return static_cast<int>(_keyTimes.size()); }

    /// Called by UserFunction evaluation with the time and the destination; empty by default.
    std::function<void(float, float*)> customEvaluator;

private:
    AnimationCurve() = default;

    static void slerp(const float* from, const float* to, float t, float* destination)
    {
        if constexpr (N == 4) {
            Quaternion result;
            Quaternion::slerp(Quaternion(from[0], from[1], from[2], from[3]),
                              Quaternion(to[0], to[1], to[2], to[3]), t, &result);
            destination[0] = result.x;
            destination[1] = result.y;
            destination[2] = result.z;
            destination[3] = result.w;
        } else {
            for (int i = 0; i < N; ++i) destination[i] = from[i] + t * (to[i] - from[i]);
        }
    }

    std::vector<float> _keyTimes;
    std::vector<float> _values;
};

}  // namespace engine
