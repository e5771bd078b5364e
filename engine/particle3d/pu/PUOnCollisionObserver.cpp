/*
 * Passes a particle whose event flags carry the Collided bit; other bits are ignored, and a call
 * without a particle gives false.
 */
#include "particle3d/pu/PUOnCollisionObserver.h"

#include <new>

namespace engine {

PUOnCollisionObserver* PUOnCollisionObserver::create() {
    auto* observer = new (std::nothrow) PUOnCollisionObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

bool PUOnCollisionObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    return particle && (particle->eventFlags & PUParticleEventFlag::Collided) != 0;
}

}  // namespace engine
