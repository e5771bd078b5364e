#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires by comparing a particle's speed with a threshold scaled by the technique's velocity scale.
class PUOnVelocityObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnVelocityObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setThreshold(float threshold) { _threshold = threshold; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }

private:
    float _threshold = 0.0f;
    PUComparisonOperator _compare = PUComparisonOperator::LessThan;
};

}  // namespace engine
