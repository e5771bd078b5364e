#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Keeps a radius for matching the velocity of nearby particles; it changes no particle.
class PUVelocityMatchingAffector : public PUAffector {
public:
    /// A new affector (radius 100), autoreleased; null on failure.
    static PUVelocityMatchingAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }

private:
    float _radius = 100.0f;
};

}  // namespace engine
