/*
 * Carries a radius setting that is copied from one affector to another along with the base
 * attributes. Its per-particle update is empty, so running it leaves a particle's position and
 * direction unchanged.
 */
#include "particle3d/pu/PUCollisionAvoidanceAffector.h"

#include <new>

namespace engine {

PUCollisionAvoidanceAffector* PUCollisionAvoidanceAffector::create() {
    auto* affector = new (std::nothrow) PUCollisionAvoidanceAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUCollisionAvoidanceAffector::updatePUAffector(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

void PUCollisionAvoidanceAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* typed = dynamic_cast<PUCollisionAvoidanceAffector*>(affector)) {
        typed->_radius = _radius;
    }
}

}  // namespace engine
