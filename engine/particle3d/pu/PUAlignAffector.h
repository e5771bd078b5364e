#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Turns each particle towards the particle updated before it (and can stretch it to reach).
class PUAlignAffector : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUAlignAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    void setResize(bool resize) { _resize = resize; }

private:
    bool _resize = false;
    PUParticle3D* _previousParticle = nullptr;
};

}  // namespace engine
