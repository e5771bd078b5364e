#pragma once

#include <cstdint>

#include "particle3d/pu/PUObserver.h"

namespace engine {

/// Fires for particles beyond a scaled threshold on any axis that has one.
class PUOnPositionObserver : public PUObserver {
public:
    /// A new observer with its defaults, autoreleased; null on failure.
    static PUOnPositionObserver* create();
    bool observe(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUObserver* target) override;
    void setPositionXThreshold(float x) { _positionThreshold.x = x; _positionXThresholdSet = true; }
    void setPositionYThreshold(float y) { _positionThreshold.y = y; _positionYThresholdSet = true; }
    void setPositionZThreshold(float z) { _positionThreshold.z = z; _positionZThresholdSet = true; }
    void setComparePositionX(PUComparisonOperator compare) { _compareX = compare; }
    void setComparePositionY(PUComparisonOperator compare) { _compareY = compare; }
    void setComparePositionZ(PUComparisonOperator compare) { _compareZ = compare; }

private:
    Vec3 _positionThreshold;
    bool _positionXThresholdSet = false;
    bool _positionYThresholdSet = false;
    bool _positionZThresholdSet = false;
    PUComparisonOperator _compareX = PUComparisonOperator::LessThan;
    PUComparisonOperator _compareY = PUComparisonOperator::LessThan;
    PUComparisonOperator _compareZ = PUComparisonOperator::LessThan;
};

}  // namespace engine
