/*
 * Marks the event's particle as frozen and changes nothing else; nothing here clears the flag
 * again, and a null particle is ignored.
 */
#include "particle3d/pu/PUDoFreezeEventHandler.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUDoFreezeEventHandler* PUDoFreezeEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoFreezeEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoFreezeEventHandler::handle(PUParticleSystem3D* /*technique*/, PUParticle3D* particle, float /*timeElapsed*/) {
    if (particle) {
        particle->frozen = true;
    }
}

}  // namespace engine
