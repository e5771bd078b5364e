/*
 * Swirls particles about an axis through the affector's position. preUpdateAffector() works out
 * one rotation for the time step and stores it in _rotation, and updatePUAffector() applies it to
 * a particle, so the first must run before the second in each step.
 */
#include "particle3d/pu/PUVortexAffector.h"

#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PUVortexAffector* PUVortexAffector::create() {
    auto* affector = new (std::nothrow) PUVortexAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUVortexAffector::PUVortexAffector() : _dynRotationSpeed(new PUDynamicAttributeFixed(1.0f)) {}

PUVortexAffector::~PUVortexAffector() { delete _dynRotationSpeed; }

void PUVortexAffector::setRotationSpeed(PUDynamicAttribute* speed) {
    replaceDynamicAttribute(_dynRotationSpeed, speed);
}

void PUVortexAffector::preUpdateAffector(float deltaTime) {
    Vec3 axis = _rotationVector;
    float speed = PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, 0.0f, 0.0f);
    // With a technique the axis turns along with the system and the speed is read at its age;
    // without one the axis is used as set and the speed is read at time 0.
    if (PUParticleSystem3D* technique = getTechnique()) {
        axis = PUVectorHelper::rotate(technique->getDerivedOrientation(), _rotationVector);
        speed = PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, technique->getTimeElapsedSinceStart(), 0.0f);
    }
    // The angle covers this time step: 1 radian per second and a delta of 0.5 give 0.5 radians.
    Quaternion::createFromAxisAngle(axis, speed * deltaTime, &_rotation);
    // The result is not used here; updatePUAffector() reads the centre from _derivedPosition.
    getDerivedPosition();
}

void PUVortexAffector::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    if (particle->frozen) {
        return;
    }
    // Turning the offset from the centre, not the position itself, keeps the particle's distance
    // to the centre.
    particle->position = _derivedPosition + PUVectorHelper::rotate(_rotation, particle->position - _derivedPosition);
    particle->direction = PUVectorHelper::rotate(_rotation, particle->direction);
    // Multiplying from the left adds the turn after the orientation the particle already has.
    particle->orientation = _rotation * particle->orientation;
}

void PUVortexAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* vortex = dynamic_cast<PUVortexAffector*>(affector)) {
        vortex->_rotation = _rotation;
        vortex->_rotationVector = _rotationVector;
        if (_dynRotationSpeed) {
            vortex->setRotationSpeed(_dynRotationSpeed->clone());
        }
    }
}

}  // namespace engine
