/*
 * Looks up an affector by name on each event and applies it to the event's particle; without a
 * particle or a match, the event does nothing.
 */
#include "particle3d/pu/PUDoAffectorEventHandler.h"

#include <new>

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUComponentSearch.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoAffectorEventHandler* PUDoAffectorEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoAffectorEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoAffectorEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) {
    if (!particle) {
        return;
    }
    PUAffector* affector = searchParticleSystem(
        technique, [this](PUParticleSystem3D* t) { return t->getAffector(_affectorName); });
    if (!affector) {
        return;
    }
    // With _prePost set, the frame steps wrap this single update, so several events in one frame
    // run them several times. All three calls get the same elapsed time.
    if (_prePost) {
        affector->preUpdateAffector(timeElapsed);
        affector->updatePUAffector(particle, timeElapsed);
        affector->postUpdateAffector(timeElapsed);
    } else {
        affector->updatePUAffector(particle, timeElapsed);
    }
}

void PUDoAffectorEventHandler::copyAttributesTo(PUEventHandler* other) {
    PUEventHandler::copyAttributesTo(other);
    if (auto* typed = dynamic_cast<PUDoAffectorEventHandler*>(other)) {
        typed->_affectorName = _affectorName;
        typed->_prePost = _prePost;
    }
}

}  // namespace engine
