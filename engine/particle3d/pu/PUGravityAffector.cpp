/*
 * Pulls particles towards the affector's position, which is refreshed once before the particles
 * are updated. The pull grows with both masses, the gravity setting and the technique's velocity
 * scale, and is weighted per particle by the specialisation factor.
 */
#include "particle3d/pu/PUGravityAffector.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUGravityAffector* PUGravityAffector::create() {
    auto* affector = new (std::nothrow) PUGravityAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

// Called for its effect on _derivedPosition, which the particle updates read; the result itself is
// not needed.
void PUGravityAffector::preUpdateAffector(float /*deltaTime*/) { getDerivedPosition(); }

void PUGravityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    const Vec3 d = _derivedPosition - particle->position;
    const float squared = d.z * d.z + (d.x * d.x + d.y * d.y);
    // A particle exactly at the affector has no direction to be pulled in, and the division below
    // would be by zero.
    if (squared <= 0.0f) {
        return;
    }
    const float velocityScale = getTechnique() ? getTechnique()->getVelocityScale() : 1.0f;
    // At distance 2 with the other factors at 1, squared is 4, g is 0.25 and d * g has length 0.5.
    const float g = velocityScale * _gravity * particle->mass * _mass / squared;
    particle->direction += d * g * deltaTime * calculateAffectSpecialisationFactor(particle);
}

void PUGravityAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* gravity = dynamic_cast<PUGravityAffector*>(affector)) {
        gravity->_gravity = _gravity;
    }
}

}  // namespace engine
