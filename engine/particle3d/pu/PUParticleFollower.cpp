/*
 * Pulls particles into a chain: each update compares a particle with the position left by the one
 * before it and moves it closer along the line between them when it lies too far away.
 * firstParticleUpdate has to run before the chain's first particle, so that this one is left in
 * place.
 */
#include "particle3d/pu/PUParticleFollower.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUParticleFollower* PUParticleFollower::create() {
    auto* affector = new (std::nothrow) PUParticleFollower();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUParticleFollower::firstParticleUpdate(PUParticle3D* /*particle*/, float /*deltaTime*/) { _firstParticle = true; }

void PUParticleFollower::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    if (!_firstParticle) {
        const float distance = particle->position.distance(_previousPosition);
        const float average = (_affectorScale.x + _affectorScale.y + _affectorScale.z) * 0.3333f;
        const float kept = _minDistance * average;
        // With a minimum of 10 and a scale of 1, kept is 9.999: a particle 20 away is moved to
        // 9.999, one 5 away stays.
        if (distance > kept && distance < average * _maxDistance) {
            particle->position = _previousPosition + (particle->position - _previousPosition) * (kept / distance);
        }
    }
    _previousPosition = particle->position;
    _firstParticle = false;
}

void PUParticleFollower::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* follower = dynamic_cast<PUParticleFollower*>(affector)) {
        follower->_maxDistance = _maxDistance;
        follower->_minDistance = _minDistance;
    }
}

}  // namespace engine
