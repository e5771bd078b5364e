/*
 * Keeps a plane as a unit normal and a matching distance, so dist2Plane gives a true signed
 * distance and getSide needs only its sign.
 */
#include "math/Plane.h"

#include "math/MathBase.h"

namespace engine {

Plane::Plane() : _normal(0.0f, 0.0f, 1.0f), _dist(0.0f) {}

Plane::Plane(const Vec3& normal, float dist) { initPlane(normal, dist); }

void Plane::initPlane(const Vec3& normal, float dist) {
    const float length = normal.length();
    if (length < kLengthTolerance) {
        _normal = Vec3::ZERO;
        _dist = 0.0f;
        return;
    }
    // Both sides of the plane equation are divided by the length: normal (0, 0, 2) with 6 becomes
    // (0, 0, 1) with 3.
    const float inverse = 1.0f / length;
    _normal = normal * inverse;
    _dist = dist * inverse;
}

float Plane::dist2Plane(const Vec3& point) const { return _normal.dot(point) - _dist; }

PlaneSide Plane::getSide(const Vec3& point) const {
    // Compared without tolerance, so rounding decides the side of points very near the plane.
    const float d = dist2Plane(point);
    if (d > 0.0f) return PlaneSide::FRONT_PLANE;
    if (d < 0.0f) return PlaneSide::BEHIND_PLANE;
    return PlaneSide::ON_PLANE;
}

}  // namespace engine
