#pragma once

#include "math/Vec3.h"

namespace engine {

/// The plane of points x with normal . x + d = 0 (the normal is used as given).
struct PUPlane {
    Vec3 normal;
    float d = 0.0f;

    /// The plane through `point` with `planeNormal`.
    void redefine(const Vec3& planeNormal, const Vec3& point) {
        normal = planeNormal;
        d = -planeNormal.dot(point);
    }
    /// normal . point + d: negative behind the plane, scaled by the normal's length.
    float getDistance(const Vec3& point) const { return normal.dot(point) + d; }
};

}  // namespace engine
