#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Steers every particle towards the centre of the particles it saw in the previous frame
/// (towards the affector after a frame without particles).
class PUFlockCenteringAffector : public PUAffector {
public:
    /// A new affector, autoreleased; null on failure.
    static PUFlockCenteringAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    const Vec3& getAverage() const { return _average; }

private:
    Vec3 _sum;
    Vec3 _average;
    float _count = 0.0f;
};

}  // namespace engine
