#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Spins each particle's orientation about its own random axis or a common one.
class PUGeometryRotator : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUGeometryRotator* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    ~PUGeometryRotator() override;
    void initParticleForEmission(PUParticle3D* particle) override;
    void setRotationAxis(const Vec3& axis);
    /// Takes ownership of the speed (radians per second at the particle's time fraction).
    void setRotationSpeed(PUDynamicAttribute* speed);
    void setUseOwnRotationSpeed(bool own) { _useOwnRotationSpeed = own; }

private:
    PUGeometryRotator();

    float _scaledRotationSpeed = 0.0f;
    bool _useOwnRotationSpeed = false;
    PUDynamicAttribute* _dynRotationSpeed = nullptr;
    Vec3 _rotationAxis;
    bool _rotationAxisSet = false;
};

}  // namespace engine
