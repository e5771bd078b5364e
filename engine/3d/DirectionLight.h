#pragma once

#include "3d/BaseLight.h"

namespace engine {

/// A light from one direction, everywhere alike.
class DirectionLight : public BaseLight {
public:
    /// A light shining along `direction` in `color`; autoreleased.
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    /// Turns the node so its -Z axis points along `direction`.
    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    /// The direction in world space (not normalised).
    Vec3 getDirectionInWorld() const { return worldMinusZ(); }
};

}  // namespace engine
