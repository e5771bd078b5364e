/*
 * Tests a particle's position axis by axis against thresholds that are scaled at the moment of the
 * test. An axis takes part once its threshold has been set, and one passing axis is enough; with
 * no axis set, nothing passes.
 */
#include "particle3d/pu/PUOnPositionObserver.h"

#include <new>

namespace engine {

PUOnPositionObserver* PUOnPositionObserver::create() {
    auto* observer = new (std::nothrow) PUOnPositionObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

namespace {
namespace pu_on_position {

// Equals is an exact float comparison with no tolerance, so a moving particle can step over the
// threshold without matching.
bool compare(float value, float threshold, PUComparisonOperator op) {
    switch (op) {
    case PUComparisonOperator::GreaterThan:
        return value > threshold;
    case PUComparisonOperator::LessThan:
        return value < threshold;
    case PUComparisonOperator::Equals:
        return value == threshold;
    }
    return false;
}

}  // namespace pu_on_position
}  // namespace

bool PUOnPositionObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    if (!particle) {
        return false;
    }
    using pu_on_position::compare;
    const Vec3& p = particle->position;
    const Vec3& s = _observerScale;
    // With an x threshold of 10 and an x scale of 2, GreaterThan passes beyond 20.
    return (_positionXThresholdSet && compare(p.x, _positionThreshold.x * s.x, _compareX)) ||
           (_positionYThresholdSet && compare(p.y, _positionThreshold.y * s.y, _compareY)) ||
           (_positionZThresholdSet && compare(p.z, _positionThreshold.z * s.z, _compareZ));
}

void PUOnPositionObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnPositionObserver*>(target);
    if (!typed) {
        return;
    }
    typed->_positionThreshold = _positionThreshold;
    // The flags must travel with the thresholds, as the value alone cannot tell an unset axis from
    // a threshold of 0.
    typed->_positionXThresholdSet = _positionXThresholdSet;
    typed->_positionYThresholdSet = _positionYThresholdSet;
    typed->_positionZThresholdSet = _positionZThresholdSet;
    typed->_compareX = _compareX;
    typed->_compareY = _compareY;
    typed->_compareZ = _compareZ;
}

}  // namespace engine
