/*
 * Expires the event's particle by zeroing its remaining life; the particle object is not destroyed
 * here, and a null particle is ignored.
 */
#include "particle3d/pu/PUDoExpireEventHandler.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoExpireEventHandler* PUDoExpireEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoExpireEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoExpireEventHandler::handle(PUParticleSystem3D* /*technique*/, PUParticle3D* particle, float /*timeElapsed*/) {
    if (particle) {
        particle->timeToLive = 0.0f;
    }
}

}  // namespace engine
