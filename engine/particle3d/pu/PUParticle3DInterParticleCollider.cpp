/*
 * Builds an inter-particle collider and copies its settings to another one; its prepare and
 * per-particle hooks are empty, so running it leaves particles as they are.
 */
#include "particle3d/pu/PUParticle3DInterParticleCollider.h"

#include <new>

namespace engine {

PUParticle3DInterParticleCollider* PUParticle3DInterParticleCollider::create() {
    auto* collider = new (std::nothrow) PUParticle3DInterParticleCollider();
    if (collider) {
        collider->autorelease();
    }
    return collider;
}

void PUParticle3DInterParticleCollider::prepare() {}
void PUParticle3DInterParticleCollider::unPrepare() {}
void PUParticle3DInterParticleCollider::updatePUAffector(PUParticle3D* /*particle*/, float /*deltaTime*/) {}

void PUParticle3DInterParticleCollider::copyAttributesTo(PUAffector* affector) {
    PUBaseCollider::copyAttributesTo(affector);
    // An affector of another kind takes only the attributes of the base collider.
    if (auto* collider = dynamic_cast<PUParticle3DInterParticleCollider*>(affector)) {
        collider->_adjustment = _adjustment;
        collider->_response = _response;
    }
}

}  // namespace engine
