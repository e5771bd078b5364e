#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

class PUDynamicAttribute;

/// Grows or shrinks particles' width, height and depth per second (never to zero or below).
class PUScaleAffector : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUScaleAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    ~PUScaleAffector() override;
    void setDynScaleX(PUDynamicAttribute* scale);
    void setDynScaleY(PUDynamicAttribute* scale);
    void setDynScaleZ(PUDynamicAttribute* scale);
    void setDynScaleXYZ(PUDynamicAttribute* scale);
    /// Read at the technique's age instead of the particle's time fraction.
    void setSinceStartSystem(bool since) { _sinceStartSystem = since; }
    /// The attribute's value for the particle (0 without a particle).
    float calculateScale(PUDynamicAttribute* attribute, PUParticle3D* particle);

private:
    PUScaleAffector();

    PUDynamicAttribute* _dynScaleX = nullptr;
    PUDynamicAttribute* _dynScaleY = nullptr;
    PUDynamicAttribute* _dynScaleZ = nullptr;
    PUDynamicAttribute* _dynScaleXYZ = nullptr;
    bool _dynScaleXSet = false;
    bool _dynScaleYSet = false;
    bool _dynScaleZSet = false;
    bool _dynScaleXYZSet = false;
    bool _sinceStartSystem = false;
};

}  // namespace engine
