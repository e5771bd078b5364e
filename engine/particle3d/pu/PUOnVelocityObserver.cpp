/*
 * Compares a particle's current speed with a threshold, within the base class's tolerance. The
 * threshold is stored unscaled and multiplied at each test, so a changed velocity scale counts at
 * once: 5 at scale 2 tests against 10. Without a system there is no scale, and the test is false.
 */
#include "particle3d/pu/PUOnVelocityObserver.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUOnVelocityObserver* PUOnVelocityObserver::create() {
    auto* observer = new (std::nothrow) PUOnVelocityObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

bool PUOnVelocityObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    if (!particle || !_particleSystem) {
        return false;
    }
    const float threshold = _particleSystem->getVelocityScale() * _threshold;
    return PUObserver::compareWithTolerance(particle->calculateVelocity(), threshold, _compare);
}

void PUOnVelocityObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnVelocityObserver*>(target);
    if (!typed) {
        return;
    }
    typed->_threshold = _threshold;
    typed->_compare = _compare;
}

}  // namespace engine
