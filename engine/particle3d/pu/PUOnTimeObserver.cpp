/*
 * Compares elapsed time with a threshold, using either the particle's age or the time since the
 * system started. The system's clock needs no particle, so that mode can also fire while nothing
 * is alive.
 */
#include "particle3d/pu/PUOnTimeObserver.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUOnTimeObserver* PUOnTimeObserver::create() {
    auto* observer = new (std::nothrow) PUOnTimeObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

void PUOnTimeObserver::preUpdateObserver(float deltaTime) {
    PUObserver::preUpdateObserver(deltaTime);
    // With no particle alive there is none to carry the test, so it is made here with null; in
    // particle-age mode observe then answers false.
    if (_particleSystem && _particleSystem->getAliveParticleCount() <= 0) {
        handleObserve(nullptr, deltaTime);
    }
}

bool PUOnTimeObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    float value = 0.0f;
    if (_sinceStartSystem) {
        if (!_particleSystem) {
            return false;
        }
        value = _particleSystem->getTimeElapsedSinceStart();
    } else {
        if (!particle) {
            return false;
        }
        // Age is the lifetime already used up: 10 seconds in total with 7 left gives 3.
        value = particle->totalTimeToLive - particle->timeToLive;
    }
    return PUObserver::compareWithTolerance(value, _threshold, _compare);
}

void PUOnTimeObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnTimeObserver*>(target);
    if (!typed) {
        return;
    }
    typed->_threshold = _threshold;
    typed->_compare = _compare;
    typed->_sinceStartSystem = _sinceStartSystem;
}

}  // namespace engine
