/*
 * Speeds particles up by adding a fraction of their own direction in each update, the fraction
 * being the acceleration attribute at the particle's time fraction times deltaTime.
 */
#include "particle3d/pu/PUJetAffector.h"

#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUJetAffector* PUJetAffector::create() {
    auto* affector = new (std::nothrow) PUJetAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUJetAffector::PUJetAffector() : _dynAcceleration(new PUDynamicAttributeFixed(1.0f)) {}

PUJetAffector::~PUJetAffector() { delete _dynAcceleration; }

void PUJetAffector::setDynAcceleration(PUDynamicAttribute* acceleration) {
    replaceDynamicAttribute(_dynAcceleration, acceleration);
}

void PUJetAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    _scaled = PUDynamicAttributeEvaluator::evaluate(_dynAcceleration, particle->timeFraction, 0.0f) * deltaTime;
    // Scaling a zero direction would leave the particle at rest for good, so the emission
    // direction sets it moving.
    if (particle->direction == Vec3()) {
        particle->direction += particle->initialDirection * _scaled;
    } else {
        // The gain is proportional to the current speed: acceleration 1 with deltaTime 0.1 makes
        // the direction 10 percent longer.
        particle->direction += particle->direction * _scaled;
    }
}

void PUJetAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* jet = dynamic_cast<PUJetAffector*>(affector); jet && _dynAcceleration) {
        // The target gets its own clone, since each affector deletes the attribute it holds.
        jet->setDynAcceleration(_dynAcceleration->clone());
    }
}

}  // namespace engine
