#pragma once

#include "particle3d/pu/PUBaseForceAffector.h"

namespace engine {

/// A force whose strength follows a sine; each cycle may draw a new frequency between the
/// minimum and the maximum.
class PUSineForceAffector : public PUBaseForceAffector {
public:
    /// A new affector, autoreleased; null on failure.
    static PUSineForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    /// Stores the minimum; a minimum above the current maximum also becomes the frequency.
    void setFrequencyMin(float frequency);
    /// Stores the maximum and makes it the current frequency.
    void setFrequencyMax(float frequency);
    float getFrequency() const { return _frequency; }
    float getAngle() const { return _angle; }

private:
    float _angle = 361.0f;
    float _frequencyMin = 1.0f;
    float _frequencyMax = 1.0f;
    float _frequency = 1.0f;
};

}  // namespace engine
