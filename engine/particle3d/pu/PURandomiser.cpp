/*
 * Adds random offsets to particles in passes spaced by a time step. preUpdateAffector advances the
 * timer and raises _updateDue, updatePUAffector acts on a particle only while that flag is up, and
 * postUpdateAffector lowers it. The three must run in that order each frame, so that all particles
 * of a frame share one pass.
 */
#include "particle3d/pu/PURandomiser.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PURandomiser* PURandomiser::create() {
    auto* affector = new (std::nothrow) PURandomiser();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PURandomiser::setTimeStep(float seconds) {
    _timeStep = seconds;
    _timeSinceLastUpdate = seconds;
}

void PURandomiser::preUpdateAffector(float deltaTime) {
    PUParticleSystem3D* technique = getTechnique();
    // Time stands still while no particle is alive, or without a technique.
    if (technique && technique->getAliveParticleCount() >= 1) {
        _timeSinceLastUpdate += deltaTime;
        if (_timeSinceLastUpdate > _timeStep) {
            // Subtracting the step keeps the remainder: with a step of 0.5 and a full timer, a
            // frame of 0.1 gives 0.6, and 0.1 carries over. One step at most is taken per call, so
            // a long frame leaves time for later ones.
            _timeSinceLastUpdate -= _timeStep;
            _updateDue = true;
        }
    }
}

void PURandomiser::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    if (!_updateDue) {
        return;
    }
    const auto signedUnit = [] { return 2.0f * static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) - 1.0f; };
    if (_randomDirection) {
        const float x = _maxDeviationX * signedUnit();
        const float y = _maxDeviationY * signedUnit();
        const float z = _maxDeviationZ * signedUnit();
        // Direction jitter ignores the affector scale and also reaches frozen particles, unlike
        // the position branch.
        particle->direction += Vec3(x, y, z);
    } else if (!particle->frozen) {
        const float x = _affectorScale.x * _maxDeviationX * signedUnit();
        const float y = _affectorScale.y * _maxDeviationY * signedUnit();
        const float z = _affectorScale.z * _maxDeviationZ * signedUnit();
        particle->position += Vec3(x, y, z);
    }
}

void PURandomiser::postUpdateAffector(float /*deltaTime*/) { _updateDue = false; }

void PURandomiser::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* randomiser = dynamic_cast<PURandomiser*>(affector)) {
        randomiser->_maxDeviationX = _maxDeviationX;
        randomiser->_maxDeviationY = _maxDeviationY;
        randomiser->_maxDeviationZ = _maxDeviationZ;
        randomiser->_timeStep = _timeStep;
        // The copy gets a full timer rather than the source's progress, as setTimeStep does.
        randomiser->_timeSinceLastUpdate = _timeStep;
        randomiser->_randomDirection = _randomDirection;
    }
}

}  // namespace engine
