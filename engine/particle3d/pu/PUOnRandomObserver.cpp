/*
 * Makes one random test per frame, started from preUpdateObserver with a null particle. The
 * outcome therefore does not depend on how many particles are alive.
 */
#include "particle3d/pu/PUOnRandomObserver.h"

#include <cstdlib>
#include <new>

namespace engine {

PUOnRandomObserver* PUOnRandomObserver::create() {
    auto* observer = new (std::nothrow) PUOnRandomObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

void PUOnRandomObserver::preUpdateObserver(float deltaTime) {
    PUObserver::preUpdateObserver(deltaTime);
    handleObserve(nullptr, deltaTime);
}

// Left empty on purpose: the inherited per-particle step would otherwise run as well as the single
// draw.
void PUOnRandomObserver::updateObserver(PUParticle3D* /*particle*/, float /*deltaTime*/, bool /*firstParticle*/) {}

bool PUOnRandomObserver::observe(PUParticle3D* /*particle*/, float /*deltaTime*/) {
    const float draw = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // The comparison is strict, so a higher threshold fires less often.
    return draw > _threshold;
}

void PUOnRandomObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnRandomObserver*>(target);
    if (!typed) {
        return;
    }
    typed->_threshold = _threshold;
}

}  // namespace engine
