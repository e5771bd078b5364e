#pragma once

#include "math/Vec3.h"

namespace engine {

/// Where a point lies relative to a plane.
enum class PlaneSide {
    ON_PLANE = 0,
    FRONT_PLANE = 1,
    BEHIND_PLANE = 2,
};

/// The plane of points p with normal . p = dist; the normal points to the front side.
class Plane {
public:
    /// Normal (0, 0, 1), distance 0.
    Plane();
    /// The plane of the given normal and distance (see initPlane()).
    Plane(const Vec3& normal, float dist);

    /// Stores the normal scaled to unit length and the distance divided by the same length. A
    /// normal shorter than 2e-37 (the zero normal) cannot be scaled: the plane then gets the zero
    /// normal and distance 0, and getSide() reports every point as on the plane.
    void initPlane(const Vec3& normal, float dist);

    /// normal . p - dist: positive in front, negative behind.
    float dist2Plane(const Vec3& point) const;
    /// FRONT_PLANE when normal . p - dist > 0, BEHIND_PLANE when < 0, else ON_PLANE.
    PlaneSide getSide(const Vec3& point) const;

    const Vec3& getNormal() const { return _normal; }
    float getDist() const { return _dist; }

private:
    Vec3 _normal;
    float _dist;
};

}  // namespace engine
