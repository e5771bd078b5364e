/*
 * Creates and copies an affector that holds a radius and whose update is empty, so particles pass
 * through it unchanged.
 */
#include "particle3d/pu/PUVelocityMatchingAffector.h"

#include <new>

namespace engine {

PUVelocityMatchingAffector* PUVelocityMatchingAffector::create() {
    auto* affector = new (std::nothrow) PUVelocityMatchingAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUVelocityMatchingAffector::updatePUAffector(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

void PUVelocityMatchingAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    // A target of another type gets the base attributes alone, as the cast then yields null.
    if (auto* typed = dynamic_cast<PUVelocityMatchingAffector*>(affector)) {
        typed->_radius = _radius;
    }
}

}  // namespace engine
