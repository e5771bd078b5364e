#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Speeds particles up or slows them down along their heading.
class PUScaleVelocityAffector : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUScaleVelocityAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    ~PUScaleVelocityAffector() override;
    /// Takes ownership of the speed change per second.
    void setDynScaleVelocity(PUDynamicAttribute* scale);
    void setSinceStartSystem(bool since) { _sinceStartSystem = since; }
    /// Never let a direction component change sign.
    void setStopAtFlip(bool stop) { _stopAtFlip = stop; }

private:
    PUScaleVelocityAffector();

    PUDynamicAttribute* _dynScaleVelocity = nullptr;
    bool _sinceStartSystem = false;
    bool _stopAtFlip = false;
};

}  // namespace engine
