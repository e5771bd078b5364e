/*
 * Builds a light in one call; the object is autoreleased, so callers that keep it must retain it.
 */
#include "3d/PointLight.h"

namespace engine {

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range)
{
    auto* light = createAutoreleased<PointLight>();
    if (!light) return nullptr;
    light->setPosition3D(position);
    light->setColor(color);
    light->_range = range;
    return light;
}

}  // namespace engine
