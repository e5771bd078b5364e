/*
 * Computes lengths, angles, rotations, blends and line crossings of 2D vectors. Of the methods
 * here only normalize() changes its object; getNormalized() runs it on a copy and so follows the
 * same rules.
 */
#include "math/Vec2.h"

#include <cmath>

#include "math/MathBase.h"

namespace engine {

float Vec2::length() const { return std::sqrt(lengthSquared()); }

float Vec2::distance(const Vec2& other) const { return std::sqrt(distanceSquared(other)); }

float Vec2::distanceSquared(const Vec2& other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    return dx * dx + dy * dy;
}

float Vec2::getAngle() const { return std::atan2(y, x); }

void Vec2::normalize() {
    const float n = lengthSquared();
    if (n == 1.0f) return;
    const float len = std::sqrt(n);
    // Keeps the zero vector from causing a division by zero.
    if (len < kLengthTolerance) return;
    const float inv = 1.0f / len;
    x *= inv;
    y *= inv;
}

Vec2 Vec2::getNormalized() const {
    Vec2 v(*this);
    v.normalize();
    return v;
}

bool Vec2::fuzzyEquals(const Vec2& other) const {
    return std::fabs(x - other.x) < kFloatEpsilon && std::fabs(y - other.y) < kFloatEpsilon;
}

bool Vec2::fuzzyEquals(const Vec2& other, float variance) const {
    // The bound is inclusive, so a variance of 0 still accepts equal components.
    return std::fabs(x - other.x) <= variance && std::fabs(y - other.y) <= variance;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    // Rotates the offset from the pivot, then adds the pivot back: (2, 1) about (1, 1) by pi / 2
    // gives (1, 2).
    const Vec2 d = *this - pivot;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vec2(pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c);
}

Vec2 Vec2::getMidpoint(const Vec2& other) const {
    return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f);
}

Vec2 Vec2::lerp(const Vec2& other, float alpha) const {
    return *this * (1.0f - alpha) + other * alpha;
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* s,
                           float* t) {
    if (A == B || C == D) return false;
    const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    if (denom == 0.0f) return false;
    // Neither parameter is limited to 0..1, so a caller wanting segments must check the range. For
    // A (0, 0), B (4, 0), C (1, -1), D (1, 1), denom is 8, s is 0.25 and t is 0.5.
    if (s) *s = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
    if (t) *t = ((A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y)) / denom;
    return true;
}

}  // namespace engine
