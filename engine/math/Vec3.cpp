/*
 * Out-of-line vector arithmetic in which lengths and distances are square roots of the squared
 * forms and the cross product is delegated to MathUtil.
 */
#include "math/Vec3.h"

#include <cmath>

#include "math/MathBase.h"
#include "math/MathUtil.h"

namespace engine {

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    // Both inputs are copied before dst is written, which is what lets the in-place overload pass
    // this vector as input and output.
    const float va[3] = {a.x, a.y, a.z};
    const float vb[3] = {b.x, b.y, b.z};
    float result[3];
    MathUtil::crossVec3(va, vb, result);
    dst->set(result[0], result[1], result[2]);
}

void Vec3::cross(const Vec3& v) { cross(*this, v, this); }

void Vec3::add(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = a + b; }

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = a - b; }

float Vec3::length() const { return std::sqrt(lengthSquared()); }

float Vec3::distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }

float Vec3::distanceSquared(const Vec3& v) const { return (v - *this).lengthSquared(); }

void Vec3::normalize() {
    const float n = lengthSquared();
    if (n == 1.0f) return;
    const float len = std::sqrt(n);
    if (len < kLengthTolerance) return;
    *this *= 1.0f / len;
}

Vec3 Vec3::getNormalized() const {
    Vec3 v(*this);
    v.normalize();
    return v;
}

Vec3 Vec3::lerp(const Vec3& target, float alpha) const {
    // Alpha is not clamped: going from 2 to 10, 0.25 gives 1.5 + 2.5 = 4, while 2 extrapolates to
    // 18.
    return *this * (1.0f - alpha) + target * alpha;
}

}  // namespace engine
