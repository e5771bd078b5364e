#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Attracts particles to the affector with a force falling with the square of the distance.
class PUGravityAffector : public PUAffector {
public:
    /// A new affector, autoreleased; null on failure.
    static PUGravityAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setGravity(float gravity) { _gravity = gravity; }
    float getGravity() const { return _gravity; }

private:
    float _gravity = 1.0f;
};

}  // namespace engine
