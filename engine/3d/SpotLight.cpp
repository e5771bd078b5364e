/*
 * Sets up a cone light, passing both angles through their setters so that the stored cosines match
 * from the start.
 */
#include "3d/SpotLight.h"

#include <cmath>

namespace engine {

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range)
{
    auto* light = createAutoreleased<SpotLight>();
    if (!light) return nullptr;
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setColor(color);
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->_range = range;
    return light;
}

void SpotLight::setInnerAngle(float angle)
{
    _innerAngle = angle;
    // Kept in step with the angle: 0 gives 1, the field's default, and pi/3 gives about 0.5.
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle)
{
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

}  // namespace engine
