#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Once a frame, with no particle, fires when a random draw exceeds its threshold.
class PUOnRandomObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnRandomObserver* create();
    void preUpdateObserver(float deltaTime) override;
    void updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setThreshold(float threshold) { _threshold = threshold; }
    float getThreshold() const { return _threshold; }

private:
    float _threshold = 0.5f;
};

}  // namespace engine
