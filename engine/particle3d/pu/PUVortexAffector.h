#pragma once

#include "math/Quaternion.h"
#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Turns particles (position about the affector, direction and orientation) about an axis at a
/// speed read at the technique's age.
class PUVortexAffector : public PUAffector {
public:
    /// A new affector (speed 1 rad/s, no axis), autoreleased; null on failure.
    static PUVortexAffector* create();
    ~PUVortexAffector() override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRotationVector(const Vec3& axis) { _rotationVector = axis; }
    /// Takes ownership of the speed (radians per second), deleting the previous one.
    void setRotationSpeed(PUDynamicAttribute* speed);

private:
    PUVortexAffector();

    Vec3 _rotationVector;
    Quaternion _rotation;
    PUDynamicAttribute* _dynRotationSpeed = nullptr;
};

}  // namespace engine
