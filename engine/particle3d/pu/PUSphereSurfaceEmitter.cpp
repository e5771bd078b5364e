/*
 * Starts particles at random points of a sphere, which the emitter scale can stretch into an
 * ellipsoid. initParticlePosition() leaves the unit vector it drew in _randomVector, and
 * initParticleDirection() reads it from there, so for one particle the position must be set first.
 */
#include "particle3d/pu/PUSphereSurfaceEmitter.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PUSphereSurfaceEmitter* PUSphereSurfaceEmitter::create() {
    auto* emitter = new (std::nothrow) PUSphereSurfaceEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUSphereSurfaceEmitter::clone() {
    PUSphereSurfaceEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUSphereSurfaceEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    if (auto* sphere = dynamic_cast<PUSphereSurfaceEmitter*>(emitter)) {
        sphere->_radius = _radius;
    }
}

void PUSphereSurfaceEmitter::initParticlePosition(PUParticle3D* particle) {
    // Maps a unit random number to [-1, 1]: 0.75 becomes 0.5. Normalizing then moves the point
    // from the cube onto the unit sphere.
    const float x = 2.0f * engineUnit() - 1.0f;
    const float y = 2.0f * engineUnit() - 1.0f;
    const float z = 2.0f * engineUnit() - 1.0f;
    _randomVector = Vec3(x, y, z);
    _randomVector.normalize();
    const Vec3 local(_radius * _emitterScale.x * _randomVector.x, _radius * _emitterScale.y * _randomVector.y,
                     _radius * _emitterScale.z * _randomVector.z);
    PUParticleSystem3D* technique = getTechnique();
    particle->position = getDerivedPosition() + (technique ? PUVectorHelper::rotate(technique->getDerivedOrientation(), local) : local);
    particle->initialPosition = particle->position;
}

// Without automatic direction the base class decides. Otherwise an angle of zero uses the drawn
// vector unchanged, and another angle tilts it by that much towards a random side.
void PUSphereSurfaceEmitter::initParticleDirection(PUParticle3D* particle) {
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    const float angle = generateAngle();
    particle->direction = angle != 0.0f ? PUVectorHelper::randomDeviation(_randomVector, angle, _upVector) : _randomVector;
    particle->initialDirection = particle->direction;
}

}  // namespace engine
