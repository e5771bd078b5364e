#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Turns the texture of each particle in the billboard plane.
class PUTextureRotator : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUTextureRotator* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    ~PUTextureRotator() override;
    void initParticleForEmission(PUParticle3D* particle) override;
    /// Takes ownership of the initial plane rotation (at the technique's age).
    void setRotation(PUDynamicAttribute* rotation);
    /// Takes ownership of the speed (radians per second at the particle's time fraction).
    void setRotationSpeed(PUDynamicAttribute* speed);
    void setUseOwnRotationSpeed(bool own) { _useOwnRotationSpeed = own; }

private:
    PUTextureRotator();

    bool _useOwnRotationSpeed = false;
    float _scaledRotationSpeed = 0.0f;
    float _twoPiRad = 6.2831855f;
    PUDynamicAttribute* _dynRotation = nullptr;
    PUDynamicAttribute* _dynRotationSpeed = nullptr;
};

}  // namespace engine
