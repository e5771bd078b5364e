/*
 * Supplies the neutral base of a particle behaviour: the scale is stored, and the other hooks do
 * nothing until a subclass overrides them. clone() makes an object and fills it through
 * copyAttributesTo.
 */
#include "particle3d/pu/PUBehaviour.h"

#include <new>

namespace engine {

PUBehaviour* PUBehaviour::create() {
    auto* behaviour = new (std::nothrow) PUBehaviour();
    if (behaviour) {
        behaviour->autorelease();
    }
    return behaviour;
}

void PUBehaviour::notifyRescaled(const Vec3& scale) { _behaviourScale = scale; }

void PUBehaviour::prepare() {}

void PUBehaviour::unPrepare() {}

void PUBehaviour::updateBehaviour(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

void PUBehaviour::initParticleForEmission(PUParticle3D* /*particle*/) {}

void PUBehaviour::initParticleForExpiration(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

PUBehaviour* PUBehaviour::clone() {
    // create() here makes a plain PUBehaviour, so a subclass must override clone() to keep its own
    // class and fields.
    PUBehaviour* copy = create();
    if (copy) {
        copyAttributesTo(copy);
    }
    return copy;
}

void PUBehaviour::copyAttributesTo(PUBehaviour* behaviour) {
    if (!behaviour) {
        return;
    }
    // The technique pointer is copied as it is, without taking a reference.
    behaviour->_particleSystem = _particleSystem;
    behaviour->_behaviourType = _behaviourType;
    behaviour->_behaviourScale = _behaviourScale;
}

}  // namespace engine
