/*
 * Colours a particle by its age, blending linearly between the two keys of _colorMap around the
 * elapsed fraction of its life. The result either replaces the particle's colour or multiplies its
 * initial one.
 */
#include "particle3d/pu/PUColorAffector.h"

#include <cstdlib>
#include <iterator>
#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUColorAffector* PUColorAffector::create() {
    auto* affector = new (std::nothrow) PUColorAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    const float total = particle->totalTimeToLive;
    if (_colorMap.empty() || total <= 0.0f) {
        return;  // no keys, or no life to place the particle in
    }
    // Runs from 0 at birth to 1 at the end: with 3 of 4 seconds left it is 0.25, halfway between
    // keys at 0 and 0.5.
    const float f = (total - particle->timeToLive) / total;
    auto upper = _colorMap.upper_bound(f);
    auto first = upper == _colorMap.begin() ? upper : std::prev(upper);
    auto second = std::next(first);
    Vec4 colour = first->second;
    // From the last key onwards there is nothing to blend towards, so that key's colour holds.
    if (second != _colorMap.end()) {
        const float t = (f - first->first) / (second->first - first->first);
        colour = first->second + (second->second - first->second) * t;
    }
    if (_colorOperation == ColorOperation::Set) {
        particle->color = colour;
    } else {
        // Starting from the initial colour keeps the factor from compounding over repeated
        // updates.
        const Vec4& c = particle->initialColor;
        particle->color = Vec4(colour.x * c.x, colour.y * c.y, colour.z * c.z, colour.w * c.w);
    }
}

void PUColorAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* colour = dynamic_cast<PUColorAffector*>(affector)) {
        colour->_colorMap = _colorMap;
        colour->_colorOperation = _colorOperation;
    }
}

}  // namespace engine
