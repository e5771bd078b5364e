#pragma once

#include "3d/BaseLight.h"

namespace engine {

/// Light from everywhere, added to every lit surface.
class AmbientLight : public BaseLight {
public:
    /// An ambient light of `color`; autoreleased.
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::AMBIENT; }
};

}  // namespace engine
