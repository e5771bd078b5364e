/*
 * Spins a particle's texture by advancing its planeRotation, which renderers such as the sphere
 * renderer apply to the texture coordinates. initParticleForEmission() sets the starting angle and
 * a speed of the particle's own, and updatePUAffector() adds speed times delta at each update.
 */
#include "particle3d/pu/PUTextureRotator.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUTextureRotator* PUTextureRotator::create() {
    auto* affector = new (std::nothrow) PUTextureRotator();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUTextureRotator::PUTextureRotator()
    : _dynRotation(new PUDynamicAttributeFixed(0.0f)), _dynRotationSpeed(new PUDynamicAttributeFixed(10.0f)) {}

// Both attributes belong to this object, which is why copyAttributesTo() hands over clones: a
// shared pointer would be deleted twice.
PUTextureRotator::~PUTextureRotator() {
    delete _dynRotation;
    delete _dynRotationSpeed;
}

void PUTextureRotator::setRotation(PUDynamicAttribute* rotation) { replaceDynamicAttribute(_dynRotation, rotation); }

void PUTextureRotator::setRotationSpeed(PUDynamicAttribute* speed) { replaceDynamicAttribute(_dynRotationSpeed, speed); }

void PUTextureRotator::initParticleForEmission(PUParticle3D* particle) {
    PUParticleSystem3D* technique = getTechnique();
    // The starting angle follows the age of the system, so particles emitted at different times
    // can start at different angles; without a technique the age counts as 0.
    particle->planeRotation =
        PUDynamicAttributeEvaluator::evaluate(_dynRotation, technique ? technique->getTimeElapsedSinceStart() : 0.0f, 0.0f);
    particle->planeRotationSpeed = PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, particle->timeFraction, 0.0f);
}

void PUTextureRotator::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    // The particle's own speed was fixed at emission. Otherwise the attribute is read again at the
    // current time fraction, so a curve can change the speed during the particle's life.
    const float speed = _useOwnRotationSpeed
                            ? particle->planeRotationSpeed
                            : PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, particle->timeFraction, 0.0f);
    _scaledRotationSpeed = speed * deltaTime;
    particle->planeRotation += _scaledRotationSpeed;
    // At 10 radians per second and a delta of 0.1, an angle of 6.0 becomes 7.0 and wraps to about
    // 0.717.
    if (particle->planeRotation > _twoPiRad) {
        particle->planeRotation -= _twoPiRad;
    }
}

void PUTextureRotator::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* rotator = dynamic_cast<PUTextureRotator*>(affector)) {
        if (_dynRotation) rotator->setRotation(_dynRotation->clone());
        if (_dynRotationSpeed) rotator->setRotationSpeed(_dynRotationSpeed->clone());
        rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
    }
}

}  // namespace engine
