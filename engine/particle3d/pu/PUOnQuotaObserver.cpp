/*
 * Compares the number of alive particles with a quota at the end of an update and keeps the answer
 * in a flag. observe returns that flag for whatever particle it is given, so the result applies to
 * the next round of tests.
 */
#include "particle3d/pu/PUOnQuotaObserver.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUOnQuotaObserver* PUOnQuotaObserver::create() {
    auto* observer = new (std::nothrow) PUOnQuotaObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

void PUOnQuotaObserver::postUpdateObserver(float /*deltaTime*/) {
    // Cleared first so that a missing system cannot leave an old result standing.
    _quotaReached = false;
    if (!_particleSystem) {
        return;
    }
    long long quota = 0;
    if (_particleTypeToObserveSet) {
        switch (_particleTypeToObserve) {
        case PUParticleKind::Visual:
            quota = _particleSystem->getParticleQuota();
            break;
        case PUParticleKind::Technique:
            quota = _particleSystem->getEmittedSystemQuota();
            break;
        case PUParticleKind::Emitter:
            quota = _particleSystem->getEmittedEmitterQuota();
            break;
        default:
            break;
        }
    } else {
        // With no kind chosen the three quotas are added: 100, 10 and 5 give a limit of 115.
        quota = static_cast<long long>(_particleSystem->getParticleQuota()) + _particleSystem->getEmittedEmitterQuota() +
                _particleSystem->getEmittedSystemQuota();
    }
    _quotaReached = _particleSystem->getAliveParticleCount() >= quota;
}

bool PUOnQuotaObserver::observe(PUParticle3D* /*particle*/, float /*deltaTime*/) { return _quotaReached; }

}  // namespace engine
