#pragma once

#include "3d/BaseLight.h"

namespace engine {

/// A light from a point, fading to nothing at its range.
class PointLight : public BaseLight {
public:
    /// A light at `position` in `color` reaching `range`; autoreleased.
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

private:
    float _range = 0.0f;
};

}  // namespace engine
