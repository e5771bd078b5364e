#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Keeps each particle within a distance of the particle updated before it.
class PUParticleFollower : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUParticleFollower* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    void setMinDistance(float distance) { _minDistance = distance; }
    void setMaxDistance(float distance) { _maxDistance = distance; }

private:
    float _minDistance = 10.0f;
    float _maxDistance = 3.40282e+38f;
    Vec3 _previousPosition;
    bool _firstParticle = false;
};

}  // namespace engine
