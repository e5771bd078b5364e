#pragma once

#include "particle3d/pu/PUBaseCollider.h"

namespace engine {

/// Settings for collisions between particles; it changes no particle.
class PUParticle3DInterParticleCollider : public PUBaseCollider {
public:
    enum class InterParticleCollisionResponse { AverageVelocity = 0, AngleBasedVelocity = 1 };

    /// A new collider, autoreleased; null on failure.
    static PUParticle3DInterParticleCollider* create();
    void prepare() override;
    void unPrepare() override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setAdjustment(float adjustment) { _adjustment = adjustment; }
    void setInterParticleCollisionResponse(InterParticleCollisionResponse response) { _response = response; }

private:
    float _adjustment = 1.0f;
    InterParticleCollisionResponse _response = InterParticleCollisionResponse::AverageVelocity;
};

}  // namespace engine
