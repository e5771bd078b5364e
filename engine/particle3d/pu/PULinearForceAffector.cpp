/*
 * Changes particle velocity by a force vector, either added in proportion to frame time or
 * averaged in. preUpdateAffector() must run before the frame's particles, because the additive
 * branch uses the vector it scales.
 */
#include "particle3d/pu/PULinearForceAffector.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PULinearForceAffector* PULinearForceAffector::create() {
    auto* affector = new (std::nothrow) PULinearForceAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PULinearForceAffector::preUpdateAffector(float deltaTime) { _scaledVector = _forceVector * deltaTime; }

void PULinearForceAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    if (_forceApplication == ForceApplication::Add) {
        particle->direction += _scaledVector * calculateAffectSpecialisationFactor(particle);
    } else {
        // Frame time plays no part here: direction (2, 0, 0) and force (0, 4, 0) give (1, 2, 0).
        particle->direction = (particle->direction + _forceVector) * 0.5f;
    }
}

}  // namespace engine
