/*
 * Copies the position and direction of a master particle onto its own particle at each update.
 * Once the master is flagged as expired, or if none is set, the particle is left as it is.
 */
#include "particle3d/pu/PUSlaveBehaviour.h"

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUSlaveBehaviour* PUSlaveBehaviour::create() {
    auto* behaviour = new PUSlaveBehaviour();
    behaviour->autorelease();
    return behaviour;
}

void PUSlaveBehaviour::updateBehaviour(PUParticle3D* particle, float /*deltaTime*/) {
    if (_masterParticle && (_masterParticle->eventFlags & PUParticleEventFlag::Expired) == 0) {
        particle->position = _masterParticle->position;
        particle->direction = _masterParticle->direction;
    }
}

// The master is not copied: it belongs to one particle, and PUSlaveEmitter sets it when it
// initialises a new one.
PUBehaviour* PUSlaveBehaviour::clone() {
    PUSlaveBehaviour* copy = create();
    PUBehaviour::copyAttributesTo(copy);
    return copy;
}

}  // namespace engine
