/*
 * Pulls particles towards their common centre with one frame of delay: each update adds a position
 * to a running sum, and the next preUpdateAffector turns that sum into the average which the
 * updates after it steer by.
 */
#include "particle3d/pu/PUFlockCenteringAffector.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUFlockCenteringAffector* PUFlockCenteringAffector::create() {
    auto* affector = new (std::nothrow) PUFlockCenteringAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUFlockCenteringAffector::preUpdateAffector(float /*deltaTime*/) {
    // An empty previous frame would mean dividing by zero, so the affector's own position stands
    // in as the centre.
    if (_count == 0.0f) {
        _average = getDerivedPosition();
    } else {
        _average = Vec3(_sum.x / _count, _sum.y / _count, _sum.z / _count);
    }
    _sum = Vec3();
    _count = 0.0f;
}

void PUFlockCenteringAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    _sum += particle->position;
    _count += 1.0f;
    // With the centre at x 10, a particle at x 4 and deltaTime 0.5, direction.x grows by 3.
    particle->direction += (_average - particle->position) * deltaTime;
}

void PUFlockCenteringAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* flock = dynamic_cast<PUFlockCenteringAffector*>(affector)) {
        flock->_sum = _sum;
        flock->_average = _average;
        flock->_count = _count;
    }
}

}  // namespace engine
