/*
 * Creates an ambient light with its color set, or returns null when creation fails.
 */
#include "3d/AmbientLight.h"

namespace engine {

AmbientLight* AmbientLight::create(const Color3B& color)
{
    auto* light = createAutoreleased<AmbientLight>();
    if (!light) return nullptr;
    light->setColor(color);
    return light;
}

}  // namespace engine
