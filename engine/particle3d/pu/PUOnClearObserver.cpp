/*
 * Detects the change from some particles to none. updateObserver latches that a particle was seen;
 * once the alive count is zero, postUpdateObserver fires the event and drops the latch, so an
 * empty technique does not fire again until new particles appear.
 */
#include "particle3d/pu/PUOnClearObserver.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUOnClearObserver* PUOnClearObserver::create() {
    auto* observer = new (std::nothrow) PUOnClearObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

void PUOnClearObserver::notifyStart() {
    PUObserver::notifyStart();
    _sawParticles = false;
}

void PUOnClearObserver::updateObserver(PUParticle3D* /*particle*/, float /*deltaTime*/, bool firstParticle) {
    if (firstParticle) {
        _sawParticles = true;
    }
}

void PUOnClearObserver::postUpdateObserver(float deltaTime) {
    if (_sawParticles && _particleSystem && _particleSystem->getAliveParticleCount() <= 0) {
        handleEvent(nullptr, deltaTime);
        _sawParticles = false;
    }
}

// Stays false because the event goes straight to handleEvent, not through this test.
bool PUOnClearObserver::observe(PUParticle3D* /*particle*/, float /*deltaTime*/) { return false; }

}  // namespace engine
