/*
 * Clamps four-component vectors one component at a time and computes their length and unit form.
 */
#include "math/Vec4.h"

#include <cmath>

#include "math/MathBase.h"

namespace engine {

namespace {
namespace vec4 {
float clampComponent(float value, float low, float high) {
    // The upper bound is applied last, so with low 8 and high 3 a value of 5 becomes 8, then 3. A
    // NaN fails both comparisons and passes through.
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}
}  // namespace vec4
}  // namespace

void Vec4::clamp(const Vec4& min, const Vec4& max) {
    x = vec4::clampComponent(x, min.x, max.x);
    y = vec4::clampComponent(y, min.y, max.y);
    z = vec4::clampComponent(z, min.z, max.z);
    w = vec4::clampComponent(w, min.w, max.w);
}

float Vec4::length() const { return std::sqrt(lengthSquared()); }

void Vec4::normalize() {
    const float n = lengthSquared();
    if (n == 1.0f) return;
    const float len = std::sqrt(n);
    if (len < kLengthTolerance) return;
    scale(1.0f / len);
}

}  // namespace engine
