#pragma once

#include "particle3d/pu/PUBaseForceAffector.h"

namespace engine {

/// Adds a constant force to every particle's velocity (or averages the velocity with it).
class PULinearForceAffector : public PUBaseForceAffector {
public:
    /// A new affector, autoreleased; null on failure.
    static PULinearForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
};

}  // namespace engine
