/*
 * Creates a light and sets its direction and colour, or returns null when creation fails.
 */
#include "3d/DirectionLight.h"

namespace engine {

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color)
{
    auto* light = createAutoreleased<DirectionLight>();
    if (!light) return nullptr;
    light->setDirection(direction);
    light->setColor(color);
    return light;
}

}  // namespace engine
