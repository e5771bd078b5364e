/*
 * Changes the particle's remaining life or its direction vector in proportion to the elapsed time,
 * compounding from event to event.
 */
#include "particle3d/pu/PUDoScaleEventHandler.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoScaleEventHandler* PUDoScaleEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoScaleEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoScaleEventHandler::handle(PUParticleSystem3D* /*technique*/, PUParticle3D* particle, float timeElapsed) {
    if (!particle) {
        return;
    }
    // With a scale fraction of 0.2 and 0.5 seconds elapsed this is 0.1: a remaining life of 10
    // drops to 9, while a direction of length 10 grows to 11. A negative fraction reverses both
    // effects.
    const float fraction = _scaleFraction * timeElapsed;
    switch (_scaleType) {
    case PUScaleType::TimeToLive:
        particle->timeToLive -= fraction * particle->timeToLive;
        break;
    case PUScaleType::Velocity:
        particle->direction += particle->direction * fraction;
        break;
    }
}

void PUDoScaleEventHandler::copyAttributesTo(PUEventHandler* other) {
    PUEventHandler::copyAttributesTo(other);
    if (auto* typed = dynamic_cast<PUDoScaleEventHandler*>(other)) {
        typed->_scaleFraction = _scaleFraction;
        typed->_scaleType = _scaleType;
    }
}

}  // namespace engine
