#pragma once

#include <cstdint>

#include "scene/Node.h"

namespace engine {

/// Kinds of light.
enum class LightType { DIRECTIONAL = 0, POINT = 1, SPOT = 2, AMBIENT = 3 };

/// Bits matched against a sprite's light mask.
enum class LightFlag : std::uint32_t {
    LIGHT0 = 1, LIGHT1 = 1u << 1, LIGHT2 = 1u << 2, LIGHT3 = 1u << 3,
};

/// A light node: its colour is the node's displayed colour, scaled by the intensity. It joins
/// its scene's light list while it is in a running scene.
class BaseLight : public Node {
public:
    /// The kind of light.
    virtual LightType getLightType() const = 0;

    void setIntensity(float intensity) { _intensity = intensity; }
    float getIntensity() const { return _intensity; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// Bits matched (AND) against a sprite's light mask.
    void setLightFlag(std::uint32_t flag) { _lightFlag = flag; }
    std::uint32_t getLightFlag() const { return _lightFlag; }

    /// Joins the scene's light list, then enters as any node.
    void onEnter() override;
    /// Leaves the scene's light list, then exits as any node.
    void onExit() override;

protected:
    /// Rotation (degrees) that turns the node's -Z axis along `direction`.
    void setRotationFromDirection(const Vec3& direction);
    /// The node's -Z axis in world space (not normalised).
    Vec3 worldMinusZ() const;

    float _intensity = 1.0f;
    std::uint32_t _lightFlag = 1;
    bool _enabled = true;
};

}  // namespace engine
