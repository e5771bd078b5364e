/*
 * Points each particle's orientation at the particle handled before it, chaining them through
 * _previousParticle. firstParticleUpdate restarts the chain, so the order of updates decides who
 * faces whom.
 */
#include "particle3d/pu/PUAlignAffector.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUAlignAffector* PUAlignAffector::create() {
    auto* affector = new (std::nothrow) PUAlignAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUAlignAffector::firstParticleUpdate(PUParticle3D* particle, float /*deltaTime*/) { _previousParticle = particle; }

void PUAlignAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    const PUParticle3D* previous = _previousParticle ? _previousParticle : particle;
    Vec3 d = previous->position - particle->position;
    // The length must be taken before d is normalised: an offset of (0, 3, 4) gives height 5, then
    // direction (0, 0.6, 0.8).
    if (_resize) {
        particle->setOwnDimensions(particle->width, d.length(), particle->depth);
    }
    d.normalize();
    particle->orientation.x = d.x;
    particle->orientation.y = d.y;
    particle->orientation.z = d.z;
    _previousParticle = particle;
}

void PUAlignAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* align = dynamic_cast<PUAlignAffector*>(affector)) {
        // _previousParticle is running state and is not copied.
        align->_resize = _resize;
    }
}

}  // namespace engine
