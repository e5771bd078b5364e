/*
 * Changes particle dimensions over time by adding a rate, read from dynamic attributes, multiplied
 * by the frame time. A uniform attribute, once set, takes precedence over the ones for single
 * axes. Each attribute is evaluated at the particle's time fraction or the technique's age, and
 * the result is written back as the particle's own dimensions. The affector owns its attributes,
 * and copies get clones of them.
 */
#include "particle3d/pu/PUScaleAffector.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUScaleAffector* PUScaleAffector::create() {
    auto* affector = new (std::nothrow) PUScaleAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUScaleAffector::PUScaleAffector()
    : _dynScaleX(new PUDynamicAttributeFixed(1.0f)),
      _dynScaleY(new PUDynamicAttributeFixed(1.0f)),
      _dynScaleZ(new PUDynamicAttributeFixed(1.0f)),
      _dynScaleXYZ(new PUDynamicAttributeFixed(1.0f)) {}

PUScaleAffector::~PUScaleAffector() {
    delete _dynScaleX;
    delete _dynScaleY;
    delete _dynScaleZ;
    delete _dynScaleXYZ;
}

// The affector takes over the attribute and deletes it in its destructor, so the caller must not
// delete it or share it with another owner. The flag tells a chosen attribute from the
// constructor's default.
void PUScaleAffector::setDynScaleX(PUDynamicAttribute* scale) {
    replaceDynamicAttribute(_dynScaleX, scale);
    _dynScaleXSet = true;
}

void PUScaleAffector::setDynScaleY(PUDynamicAttribute* scale) {
    replaceDynamicAttribute(_dynScaleY, scale);
    _dynScaleYSet = true;
}

void PUScaleAffector::setDynScaleZ(PUDynamicAttribute* scale) {
    replaceDynamicAttribute(_dynScaleZ, scale);
    _dynScaleZSet = true;
}

void PUScaleAffector::setDynScaleXYZ(PUDynamicAttribute* scale) {
    replaceDynamicAttribute(_dynScaleXYZ, scale);
    _dynScaleXYZSet = true;
}

float PUScaleAffector::calculateScale(PUDynamicAttribute* attribute, PUParticle3D* particle) {
    if (!particle) {
        return 0.0f;
    }
    PUParticleSystem3D* technique = getTechnique();
    // Without a technique the age is unknown, so the particle's time fraction is used even when
    // _sinceStartSystem is set.
    const float x = _sinceStartSystem && technique ? technique->getTimeElapsedSinceStart() : particle->timeFraction;
    return PUDynamicAttributeEvaluator::evaluate(attribute, x, 0.0f);
}

void PUScaleAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    if (_dynScaleXYZSet) {
        // The value is an amount to add per second, not a factor. A value of 2 over 0.5 seconds
        // with a specialisation factor of 1 gives a grow of 1; with an x scale of 3, a width of 10
        // becomes 13.
        const float grow = calculateScale(_dynScaleXYZ, particle) * deltaTime * calculateAffectSpecialisationFactor(particle);
        width = particle->width + grow * _affectorScale.x;
        height = particle->height + grow * _affectorScale.y;
        depth = particle->depth + grow * _affectorScale.z;
    } else {
        if (_dynScaleXSet) width = particle->width + calculateScale(_dynScaleX, particle) * deltaTime * _affectorScale.x;
        if (_dynScaleYSet) height = particle->height + calculateScale(_dynScaleY, particle) * deltaTime * _affectorScale.y;
        if (_dynScaleZSet) depth = particle->depth + calculateScale(_dynScaleZ, particle) * deltaTime * _affectorScale.z;
    }
    // A shrinking particle stops at 0: width 1 with a change of -3 gives 0, not -2.
    particle->setOwnDimensions(std::max(width, 0.0f), std::max(height, 0.0f), std::max(depth, 0.0f));
}

void PUScaleAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    auto* scale = dynamic_cast<PUScaleAffector*>(affector);
    if (!scale) {
        return;
    }
    if (_dynScaleX) scale->setDynScaleX(_dynScaleX->clone());
    if (_dynScaleY) scale->setDynScaleY(_dynScaleY->clone());
    if (_dynScaleZ) scale->setDynScaleZ(_dynScaleZ->clone());
    if (_dynScaleXYZ) scale->setDynScaleXYZ(_dynScaleXYZ->clone());
    // The setters above turn each flag on, so the real flags must be copied after them. Otherwise
    // the copy would treat the default attributes as chosen ones.
    scale->_dynScaleXSet = _dynScaleXSet;
    scale->_dynScaleYSet = _dynScaleYSet;
    scale->_dynScaleZSet = _dynScaleZSet;
    scale->_dynScaleXYZSet = _dynScaleXYZSet;
    scale->_sinceStartSystem = _sinceStartSystem;
}

}  // namespace engine
