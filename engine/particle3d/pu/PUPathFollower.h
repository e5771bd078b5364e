#pragma once

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUSpline.h"

namespace engine {

/// Carries each particle once along a spline over its life, relative to where it started.
class PUPathFollower : public PUAffector {
public:
    /// A new affector with its defaults, autoreleased; null on failure.
    static PUPathFollower* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void addPoint(const Vec3& point) { _spline.addPoint(point); }

private:
    PUSpline _spline;
};

}  // namespace engine
