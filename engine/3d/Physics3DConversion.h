#pragma once

// Conversions between the engine's column-major matrices and Bullet transforms (for the
// physics sources only: includes Bullet).

#include <btBulletDynamicsCommon.h>

#include "3d/Physics3DObject.h"
#include "math/Mat4.h"

namespace engine::physics3d {

/// The rotation rows and origin of `m` (scale must have been removed).
inline btTransform toBullet(const Mat4& m)
{
    btMatrix3x3 basis(m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9], m.m[2], m.m[6], m.m[10]);
    return btTransform(basis, btVector3(m.m[12], m.m[13], m.m[14]));
}

inline Mat4 fromBullet(const btTransform& transform)
{
    Mat4 m;
    btScalar values[16];
    transform.getOpenGLMatrix(values);
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(values[i]);
    return m;
}

/// A new Bullet shape as described (the caller owns it).
inline btCollisionShape* newShape(const Physics3DShapeDes& description)
{
    if (description.shape == Physics3DShapeDes::Shape::Sphere) return new btSphereShape(description.sphereRadius);
    const Vec3& half = description.boxHalfExtents;
    return new btBoxShape(btVector3(half.x, half.y, half.z));
}

}  // namespace engine::physics3d
