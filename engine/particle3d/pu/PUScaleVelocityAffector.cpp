/*
 * Changes a particle's speed by a rate per second while keeping it on its line of travel. The rate
 * comes from a dynamic attribute evaluated at the particle's time fraction or at the technique's
 * age. An optional check drops a change that would turn a direction component around.
 */
#include "particle3d/pu/PUScaleVelocityAffector.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUScaleVelocityAffector* PUScaleVelocityAffector::create() {
    auto* affector = new (std::nothrow) PUScaleVelocityAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUScaleVelocityAffector::PUScaleVelocityAffector() : _dynScaleVelocity(new PUDynamicAttributeFixed(1.0f)) {}

PUScaleVelocityAffector::~PUScaleVelocityAffector() { delete _dynScaleVelocity; }

void PUScaleVelocityAffector::setDynScaleVelocity(PUDynamicAttribute* scale) {
    replaceDynamicAttribute(_dynScaleVelocity, scale);
}

void PUScaleVelocityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    const float length = particle->direction.length();
    if (length <= 0.0f) {
        return;  // no heading to keep
    }
    PUParticleSystem3D* technique = getTechnique();
    const float x = _sinceStartSystem && technique ? technique->getTimeElapsedSinceStart() : particle->timeFraction;
    const float change = PUDynamicAttributeEvaluator::evaluate(_dynScaleVelocity, x, 0.0f) * deltaTime;
    const Vec3& old = particle->direction;
    // Dividing by the length makes the change an amount of speed, whatever the current speed is.
    // For direction (3, 0, 4), length 5, a change of 5 gives (6, 0, 8), length 10. A change of -10
    // gives (-3, 0, -4), a reversed heading.
    const Vec3 updated = old + old * (change / length);
    // A flip discards the whole step, so the particle keeps its old speed rather than stopping.
    // Reaching exactly 0 does not count as a flip.
    if (_stopAtFlip) {
        const auto flips = [](float before, float after) { return (after > 0.0f && before < 0.0f) || (after < 0.0f && before > 0.0f); };
        if (flips(old.x, updated.x) || flips(old.y, updated.y) || flips(old.z, updated.z)) {
            return;
        }
    }
    particle->direction = updated;
}

void PUScaleVelocityAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* scale = dynamic_cast<PUScaleVelocityAffector*>(affector)) {
        // The copy gets a clone because both destructors delete their attribute.
        if (_dynScaleVelocity) {
            scale->setDynScaleVelocity(_dynScaleVelocity->clone());
        }
        scale->_sinceStartSystem = _sinceStartSystem;
        scale->_stopAtFlip = _stopAtFlip;
    }
}

}  // namespace engine
