/*
 * Places particles on the segment from the emitter's position to _end, either at random fractions
 * or by a walk of random steps. Scaled copies of the settings are kept beside the raw ones, and
 * positions are worked out from the scaled ones. notifyStart() resets the walk;
 * initParticlePosition() then advances it and picks the sideways vector that
 * initParticleDirection() reuses, so a particle's position must be set before its direction.
 */
#include "particle3d/pu/PULineEmitter.h"

#include <new>

#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PULineEmitter* PULineEmitter::create() {
    auto* emitter = new (std::nothrow) PULineEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PULineEmitter::clone() {
    PULineEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PULineEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    if (auto* line = dynamic_cast<PULineEmitter*>(emitter)) {
        // Going through the setters makes the target compute its scaled values from its own scale.
        // The walk state is not copied.
        line->setEnd(_end);
        line->_length = _length;
        line->setMinIncrement(_minIncrement);
        line->setMaxIncrement(_maxIncrement);
        line->setMaxDeviation(_maxDeviation);
    }
}

void PULineEmitter::rescale() {
    const float k = _emitterScale.length();
    _scaledEnd = Vec3(_end.x * _emitterScale.x, _end.y * _emitterScale.y, _end.z * _emitterScale.z);
    _scaledMaxDeviation = _maxDeviation * k;
    _scaledMinIncrement = _minIncrement * k;
    // The sign of this span picks the mode: above zero the emitter walks, otherwise it spreads at
    // random. Equal increments of 2 and 2 give a span of 0, hence random placement.
    _scaledIncrementSpan = (_maxIncrement - _minIncrement) * k;
    _scaledLength = _scaledEnd.length();
}

void PULineEmitter::setEnd(const Vec3& end) {
    _end = end;
    _length = end.length();
    _scaledEnd = Vec3(end.x * _emitterScale.x, end.y * _emitterScale.y, end.z * _emitterScale.z);
}

void PULineEmitter::setMinIncrement(float increment) {
    _minIncrement = increment;
    rescale();
}

void PULineEmitter::setMaxIncrement(float increment) {
    _maxIncrement = increment;
    rescale();
}

void PULineEmitter::setMaxDeviation(float deviation) {
    _maxDeviation = deviation;
    rescale();
}

void PULineEmitter::notifyStart() {
    PUEmitter::notifyStart();
    _increment = 0.0f;
    _incrementsLeft = true;
    _first = true;
}

void PULineEmitter::notifyRescaled(const Vec3& scale) {
    PUEmitter::notifyRescaled(scale);
    // rescale() reads _emitterScale, not the argument, so it runs after the base has been given
    // the new scale.
    rescale();
}

std::uint16_t PULineEmitter::calculateRequestedParticles(float deltaTime) {
    const std::uint16_t count = PUEmitter::calculateRequestedParticles(deltaTime);
    return _scaledIncrementSpan > 0.0f && !_incrementsLeft ? 0 : count;
}

void PULineEmitter::initParticlePosition(PUParticle3D* particle) {
    if (_autoDirection || (_scaledMaxDeviation > 0.0f && !_first)) {
        const float x = 2.0f * randomUnit() - 1.0f;
        const float y = 2.0f * randomUnit() - 1.0f;
        const float z = 2.0f * randomUnit() - 1.0f;
        // The cross product with a random vector gives a random direction at right angles to the
        // line. Automatic direction needs it for the first particle too, although that one is
        // never moved sideways.
        Vec3::cross(_end, Vec3(x, y, z), &_perpendicular);
        _perpendicular.normalize();
    }
    float fraction = 0.0f;
    if (_scaledIncrementSpan > 0.0f) {
        if (!_first) {
            // With a scaled length of 10, minimum 2 and span 2, draws of 0.5 step to 3, 6, 9 and
            // 12; the last passes 10 and ends the walk, so later requests return 0.
            _increment += _scaledMinIncrement + randomUnit() * _scaledIncrementSpan;
            if (_increment >= _scaledLength) {
                _incrementsLeft = false;
            }
            fraction = _scaledLength > 0.0f ? _increment / _scaledLength : 1.0f;
        }
    } else {
        fraction = randomUnit();
    }
    const Vec3 origin = getDerivedPosition();
    if (_scaledMaxDeviation <= 0.0f || !_incrementsLeft) {
        particle->position = origin + _scaledEnd * fraction;
        particle->initialPosition = particle->position;
    } else if (_first) {
        particle->position = origin;
        particle->initialPosition = origin;
    } else {
        const Vec3 base = origin + _scaledEnd * fraction;
        particle->position = base + _perpendicular * (_scaledMaxDeviation * randomUnit());
        // The initial position is the point on the line, without the sideways offset.
        particle->initialPosition = base;
    }
    _first = false;
}

void PULineEmitter::initParticleDirection(PUParticle3D* particle) {
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    const float angle = generateAngle();
    particle->direction = angle != 0.0f ? PUVectorHelper::randomDeviation(_perpendicular, angle, _upVector) : _perpendicular;
    particle->initialDirection = particle->direction;
}

}  // namespace engine
