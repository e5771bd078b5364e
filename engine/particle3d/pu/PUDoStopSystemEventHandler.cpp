/*
 * Stops the parent particle system of the event's technique, not just the technique itself; the
 * particle plays no part, and a technique without a parent is left running.
 */
#include "particle3d/pu/PUDoStopSystemEventHandler.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUDoStopSystemEventHandler* PUDoStopSystemEventHandler::create() {
    auto* handler = new (std::nothrow) PUDoStopSystemEventHandler();
    if (handler) {
        handler->autorelease();
    }
    return handler;
}

void PUDoStopSystemEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* /*particle*/, float /*timeElapsed*/) {
    if (technique && technique->getParentParticleSystem()) {
        technique->getParentParticleSystem()->stopParticleSystem();
    }
}

}  // namespace engine
