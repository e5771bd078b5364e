/*
 * Passes a particle whose event flags carry the Expired bit, whatever other bits are set; without
 * a particle the test is false.
 */
#include "particle3d/pu/PUOnExpireObserver.h"

#include <new>

namespace engine {

PUOnExpireObserver* PUOnExpireObserver::create() {
    auto* observer = new (std::nothrow) PUOnExpireObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

bool PUOnExpireObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    return particle && (particle->eventFlags & PUParticleEventFlag::Expired) != 0;
}

}  // namespace engine
