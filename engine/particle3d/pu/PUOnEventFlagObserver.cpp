/*
 * Tests a particle's event flags against a configurable mask. One shared bit is enough: mask 5
 * passes an expired or a collided particle, while the default mask 0 passes none.
 */
#include "particle3d/pu/PUOnEventFlagObserver.h"

#include <new>

namespace engine {

PUOnEventFlagObserver* PUOnEventFlagObserver::create() {
    auto* observer = new (std::nothrow) PUOnEventFlagObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

bool PUOnEventFlagObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    return particle && (particle->eventFlags & _eventFlag) != 0;
}

void PUOnEventFlagObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnEventFlagObserver*>(target);
    if (!typed) {
        return;
    }
    typed->_eventFlag = _eventFlag;
}

}  // namespace engine
