/*
 * Turns vectors by way of quaternions and rotation matrices, and builds on that to tilt a
 * direction by a given angle towards a random side.
 */
#include "particle3d/pu/PUVectorHelper.h"

#include <cstdlib>

#include "math/Mat4.h"
#include "math/Quaternion.h"

namespace engine {
namespace {
namespace pu_vector_helper {

Vec3 rotate(const Vec3& v, const Vec3& axis, float angle) {
    Quaternion q;
    Quaternion::createFromAxisAngle(axis, angle, &q);
    return PUVectorHelper::rotate(q, v);
}

}  // namespace pu_vector_helper
}  // namespace

Vec3 PUVectorHelper::rotate(const Quaternion& rotation, const Vec3& v) {
    Mat4 m;
    Mat4::createRotation(rotation, &m);
    Vec3 result;
    m.transformVector(v, &result);
    return result;
}

Vec3 PUVectorHelper::randomDeviation(const Vec3& direction, float angle, const Vec3& up) {
    // The axis is first spun about the direction, which picks the side, and the direction is then
    // turned about it. An `up` parallel to the direction would leave the direction unchanged.
    Vec3 axis = up == Vec3() ? perpendicular(direction) : up;
    const float q = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    axis = pu_vector_helper::rotate(axis, direction, q * 6.2831853f);
    return pu_vector_helper::rotate(direction, axis, angle);
}

Vec3 PUVectorHelper::perpendicular(const Vec3& v) {
    Vec3 p;
    Vec3::cross(v, Vec3(1.0f, 0.0f, 0.0f), &p);
    // A vector along X has no cross product with X, so Y is used instead.
    if (p.lengthSquared() < 1e-12f) {
        Vec3::cross(v, Vec3(0.0f, 1.0f, 0.0f), &p);
    }
    p.normalize();
    return p;
}

}  // namespace engine
