/*
 * Passes a particle whose event flags carry the Emitted bit, which stays set until its first
 * update; without a particle the test is false.
 */
#include "particle3d/pu/PUOnEmissionObserver.h"

#include <new>

namespace engine {

PUOnEmissionObserver* PUOnEmissionObserver::create() {
    auto* observer = new (std::nothrow) PUOnEmissionObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

bool PUOnEmissionObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    return particle && (particle->eventFlags & PUParticleEventFlag::Emitted) != 0;
}

}  // namespace engine
