#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires by comparing a particle's age (or the technique's) with a threshold.
class PUOnTimeObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnTimeObserver* create();
    void preUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setThreshold(float seconds) { _threshold = seconds; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }
    void setSinceStartSystem(bool since) { _sinceStartSystem = since; }

private:
    float _threshold = 0.0f;
    PUComparisonOperator _compare = PUComparisonOperator::GreaterThan;
    bool _sinceStartSystem = false;
};

}  // namespace engine
