#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Accelerates each particle along its own direction (its emission direction while it stands
/// still), by an acceleration read at the particle's time fraction.
class PUJetAffector : public PUAffector {
public:
    /// A new affector (acceleration 1), autoreleased; null on failure.
    static PUJetAffector* create();
    ~PUJetAffector() override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    /// Takes ownership of the acceleration, deleting the previous one.
    void setDynAcceleration(PUDynamicAttribute* acceleration);
    PUDynamicAttribute* getDynAcceleration() const { return _dynAcceleration; }

private:
    PUJetAffector();

    float _scaled = 0.0f;
    PUDynamicAttribute* _dynAcceleration = nullptr;
};

}  // namespace engine
