#pragma once

#include "math/Vec3.h"

namespace engine {
class Quaternion;
}

namespace engine {

/// Vector operations of the particle emitters.
class PUVectorHelper {
public:
    /// `direction` turned by `angle` radians about an axis that is `up` (or a perpendicular of
    /// the direction when up is zero) rotated about the direction by a random angle from
    /// std::rand(). The result keeps the direction's length.
    static Vec3 randomDeviation(const Vec3& direction, float angle, const Vec3& up);
    /// A unit vector perpendicular to `v` (v x X, or v x Y when that is too short).
    static Vec3 perpendicular(const Vec3& v);
    /// `v` turned by a rotation quaternion (through its rotation matrix).
    static Vec3 rotate(const Quaternion& rotation, const Vec3& v);
};

}  // namespace engine
