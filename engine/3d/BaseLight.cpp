/*
 * Keeps a light node in its scene's light list between entering and leaving, and converts between
 * a direction vector and the node's rotation.
 */
#include "3d/BaseLight.h"

#include <cmath>

#include "scene/Scene.h"

namespace engine {

void BaseLight::onEnter()
{
    if (Scene* scene = getScene()) scene->addLight(this);
    Node::onEnter();
}

void BaseLight::onExit()
{
    if (Scene* scene = getScene()) scene->removeLight(this);
    Node::onExit();
}

void BaseLight::setRotationFromDirection(const Vec3& direction)
{
    constexpr float kDegreesPerRadian = 57.29578f;
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;
    const float pitch = -std::atan2(-y, std::sqrt(x * x + z * z)) * kDegreesPerRadian;
    // Direction (-1, 0, 0) gives yaw 90 and pitch 0; roll stays 0.
    const float yaw = std::atan2(-x, -z) * kDegreesPerRadian;
    setRotation3D(Vec3(pitch, yaw, 0.0f));
}

Vec3 BaseLight::worldMinusZ() const
{
    const Mat4 world = getNodeToWorldTransform();
    return Vec3(-world.m[8], -world.m[9], -world.m[10]);
}

}  // namespace engine
