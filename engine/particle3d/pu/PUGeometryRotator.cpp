/*
 * Turns particles a little further in each frame. At emission initParticleForEmission gives a
 * particle a random orientation and axis, unless a common axis is set, and can also fix its speed.
 * updatePUAffector then reads those values, or the common axis and the shared speed attribute, and
 * applies the resulting small rotation to the orientation.
 */
#include "particle3d/pu/PUGeometryRotator.h"

#include <cstdlib>
#include <new>

#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUGeometryRotator* PUGeometryRotator::create() {
    auto* affector = new (std::nothrow) PUGeometryRotator();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

PUGeometryRotator::PUGeometryRotator() : _dynRotationSpeed(new PUDynamicAttributeFixed(10.0f)) {}

// The speed attribute is owned through a raw pointer, so it is freed here.
PUGeometryRotator::~PUGeometryRotator() { delete _dynRotationSpeed; }

namespace {
namespace pu_geometry_rotator {

// The factor is 1 / 2^31: with a RAND_MAX of 2147483647 the result runs from 0 to 1, and rounding
// to float lets it reach 1 itself.
float randomUnit() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

}  // namespace pu_geometry_rotator
}  // namespace

void PUGeometryRotator::setRotationAxis(const Vec3& axis) {
    _rotationAxis = axis;
    _rotationAxisSet = true;
}

void PUGeometryRotator::setRotationSpeed(PUDynamicAttribute* speed) { replaceDynamicAttribute(_dynRotationSpeed, speed); }

void PUGeometryRotator::initParticleForEmission(PUParticle3D* particle) {
    using pu_geometry_rotator::randomUnit;
    // With a common axis the particle's orientation is left as it was, so no random start pose is
    // given.
    if (!_rotationAxisSet) {
        const float x = 2.0f * randomUnit() - 1.0f;
        const float y = 2.0f * randomUnit() - 1.0f;
        const float z = 2.0f * randomUnit() - 1.0f;
        const float w = 2.0f * randomUnit() - 1.0f;
        particle->orientation = Quaternion(x, y, z, w);
        particle->orientation.normalize();
        const float ax = randomUnit();
        const float ay = randomUnit();
        const float az = randomUnit();
        particle->rotationAxis = Vec3(ax, ay, az);
        particle->rotationAxis.normalize();
    }
    // Evaluated once and stored, so an attribute with varying results gives each particle a speed
    // of its own that it keeps. Otherwise the attribute is read anew in every update.
    if (_useOwnRotationSpeed) {
        particle->rotationSpeed = PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, particle->timeFraction, 0.0f);
    }
}

void PUGeometryRotator::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    const float speed = _useOwnRotationSpeed
                            ? particle->rotationSpeed
                            : PUDynamicAttributeEvaluator::evaluate(_dynRotationSpeed, particle->timeFraction, 0.0f);
    // A speed of 10 with deltaTime 0.1 gives a step of 1 radian.
    _scaledRotationSpeed = speed * deltaTime;
    Quaternion step;
    Quaternion::createFromAxisAngle(_rotationAxisSet ? _rotationAxis : particle->rotationAxis, _scaledRotationSpeed, &step);
    // Quaternion products depend on their order; with the factors swapped, the turn would in
    // general be about a different axis.
    particle->orientation = step * particle->orientation;
}

void PUGeometryRotator::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* rotator = dynamic_cast<PUGeometryRotator*>(affector)) {
        if (_dynRotationSpeed) {
            // Cloned because both affectors delete their own attribute; a shared pointer would be
            // freed twice.
            rotator->setRotationSpeed(_dynRotationSpeed->clone());
        }
        rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
        // Copied directly rather than through setRotationAxis, which would raise the flag and end
        // the random axes of a copy whose source has no common axis.
        rotator->_rotationAxis = _rotationAxis;
        rotator->_rotationAxisSet = _rotationAxisSet;
    }
}

}  // namespace engine
