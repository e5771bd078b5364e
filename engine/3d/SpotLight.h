#pragma once

#include "3d/BaseLight.h"

namespace engine {

/// A cone of light from a point: full inside the inner angle, none outside the outer one.
class SpotLight : public BaseLight {
public:
    /// A spot at `position` shining along `direction`; angles in radians; autoreleased.
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range);
    LightType getLightType() const override { return LightType::SPOT; }
    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    Vec3 getDirectionInWorld() const { return worldMinusZ(); }
    float getRange() const { return _range; }
    /// Stores the angle (radians) and its cosine.
    void setInnerAngle(float angle);
    void setOuterAngle(float angle);
    float getInnerAngle() const { return _innerAngle; }
    float getOuterAngle() const { return _outerAngle; }
    float getCosInnerAngle() const { return _cosInnerAngle; }
    float getCosOuterAngle() const { return _cosOuterAngle; }

private:
    float _range = 0.0f;
    float _innerAngle = 0.0f;
    float _cosInnerAngle = 1.0f;
    float _outerAngle = 0.0f;
    float _cosOuterAngle = 1.0f;
};

}  // namespace engine
