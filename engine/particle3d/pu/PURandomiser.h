#pragma once

#include "particle3d/pu/PUAffector.h"

namespace engine {

/// Adds random jitter to direction or position at a fixed time step.
class PURandomiser : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PURandomiser* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void preUpdateAffector(float deltaTime) override;
    void postUpdateAffector(float deltaTime) override;
    void setMaxDeviationX(float deviation) { _maxDeviationX = deviation; }
    void setMaxDeviationY(float deviation) { _maxDeviationY = deviation; }
    void setMaxDeviationZ(float deviation) { _maxDeviationZ = deviation; }
    /// Seconds between passes; the timer starts full, so the next frame is a pass.
    void setTimeStep(float seconds);
    void setRandomDirection(bool randomDirection) { _randomDirection = randomDirection; }

private:
    float _maxDeviationX = 0.0f;
    float _maxDeviationY = 0.0f;
    float _maxDeviationZ = 0.0f;
    float _timeSinceLastUpdate = 0.0f;
    float _timeStep = 0.0f;
    bool _randomDirection = true;
    bool _updateDue = true;
};

}  // namespace engine
