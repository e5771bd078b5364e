#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Jitters particles sideways around the line from their emission point along an end vector, at a fixed time step.
class PULineAffector : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PULineAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void notifyRescaled(const Vec3& scale) override;
    void preUpdateAffector(float deltaTime) override;
    void postUpdateAffector(float deltaTime) override;
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    void setMaxDeviation(float deviation);
    void setEnd(const Vec3& end) { _end = end; }
    /// Seconds between jitter passes; 0 or less makes every frame a pass.
    void setTimeStep(float seconds) { _timeStep = seconds; }
    void setDrift(float drift);

private:
    float _maxDeviation = 1.0f;
    float _scaledMaxDeviation = 1.0f;
    Vec3 _end;
    float _timeSinceLastUpdate = 0.0f;
    float _timeStep = 0.1f;
    float _drift = 0.0f;
    float _oneMinusDrift = 1.0f;
    bool _updateDue = true;
    bool _firstParticle = true;
};

}  // namespace engine
