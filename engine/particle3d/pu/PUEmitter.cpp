/*
 * Supplies the shared behaviour of particle emitters: how many particles to request, when emission
 * switches on and off, and how a new particle is filled in. A run begins with notifyStart(), which
 * restores the start state and restarts the timers through setEnabled().
 * calculateRequestedParticles() then turns the emission rate into whole particles and advances the
 * duration and repeat-delay timers. initParticleForEmission() fills one particle from the
 * emitter's attributes, ranges and derived position. prepare() and postUpdateEmitter() keep the
 * last known position, from which makeParticleLocal() shifts particles that follow the emitter.
 */
#include "particle3d/pu/PUEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/RandomHelper.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {
namespace {
namespace pu_emitter {

constexpr float kDegreesToRadians = 0.017453292f;

// The copy is a separate object because each emitter deletes its own attributes; a shared pointer
// would be deleted twice.
PUDynamicAttribute* cloneOf(const PUDynamicAttribute* attribute) { return attribute ? attribute->clone() : nullptr; }

// Accepts the bounds in either order by always measuring up from the smaller one. With unit 0.25,
// both (0.2, 0.8) and (0.8, 0.2) give 0.2 + 0.6 * 0.25 = 0.35.
float drawBetween(float start, float end, float unit) {
    return start < end ? start + (end - start) * unit : end + (start - end) * unit;
}

}  // namespace pu_emitter
}  // namespace


// The zero-valued duration, repeat delay and size attributes have no effect on emission until
// their setter raises the matching Set flag. The flag, not the value, decides whether they are
// used.
PUEmitter::PUEmitter()
    : _angle(new PUDynamicAttributeFixed(20.0f)),
      _emissionRate(new PUDynamicAttributeFixed(10.0f)),
      _timeToLive(new PUDynamicAttributeFixed(3.0f)),
      _mass(new PUDynamicAttributeFixed(1.0f)),
      _velocity(new PUDynamicAttributeFixed(100.0f)),
      _duration(new PUDynamicAttributeFixed(0.0f)),
      _repeatDelay(new PUDynamicAttributeFixed(0.0f)),
      _allParticleDimensions(new PUDynamicAttributeFixed(0.0f)),
      _particleWidth(new PUDynamicAttributeFixed(0.0f)),
      _particleHeight(new PUDynamicAttributeFixed(0.0f)),
      _particleDepth(new PUDynamicAttributeFixed(0.0f)) {}

PUEmitter::~PUEmitter() {
    // A new attribute field must be added to this list, or it leaks. Null entries are harmless to
    // delete.
    for (PUDynamicAttribute* attribute : {_angle, _emissionRate, _timeToLive, _mass, _velocity, _duration,
                                          _repeatDelay, _allParticleDimensions, _particleWidth, _particleHeight,
                                          _particleDepth}) {
        delete attribute;
    }
}

// The cast is unchecked, so an emitter of this kind must be attached only to a PUParticleSystem3D
// or to nothing, in which case the result is null.
PUParticleSystem3D* PUEmitter::getTechnique() const { return static_cast<PUParticleSystem3D*>(_particleSystem); }

// Without a technique the age is 0, so time-dependent attributes are read at their starting point.
float PUEmitter::techniqueAge() const {
    PUParticleSystem3D* technique = getTechnique();
    return technique ? technique->getTimeElapsedSinceStart() : 0.0f;
}

float PUEmitter::randomUnit() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

float PUEmitter::engineUnit() { return static_cast<float>(RandomHelper::next()) * (1.0f / 4294967296.0f); }

void PUEmitter::notifyStart() {
    _forceEmission = _forceEmissionAtStart;
    _forceEmissionDone = _forceEmissionDoneAtStart;
    // The fraction and timers left from an earlier run are dropped before setEnabled(), because
    // that call starts the timers afresh; clearing them afterwards would wipe out the new duration
    // or delay.
    _remainder = 0.0f;
    _durationRemaining = 0.0f;
    _repeatDelayRemaining = 0.0f;
    setEnabled(_enabledAtStart);
}

void PUEmitter::notifyStop() {}
void PUEmitter::notifyPause() {}
void PUEmitter::notifyResume() {}
void PUEmitter::notifyRescaled(const Vec3& scale) { _emitterScale = scale; }
void PUEmitter::preUpdateEmitter(float /*deltaTime*/) {}

void PUEmitter::prepare() {
    // The lookup runs only while nothing is resolved, so repeated calls keep the entity found
    // first. setEmitsName() clears it to force a new search.
    if (!_emitsEntity) {
        PUParticleSystem3D* technique = getTechnique();
        // An emitted technique is a sibling: it is searched by name among the children of this
        // technique's parent system, and the first match wins. An emitted emitter is searched
        // within this technique instead.
        if (_emitsKind == PUParticleKind::Technique && technique && technique->getParentParticleSystem()) {
            for (Node* child : technique->getParentParticleSystem()->getChildren()) {
                auto* emitted = dynamic_cast<PUParticleSystem3D*>(child);
                if (emitted && emitted->getName() == _emitsName) {
                    emitted->setMarkedForEmission(true);
                    // The pointer is stored without retaining the object, so it does not keep the
                    // emitted technique alive.
                    _emitsEntity = emitted;
                    break;
                }
            }
        } else if (_emitsKind == PUParticleKind::Emitter && technique) {
            if (PUEmitter* emitted = technique->getEmitter(_emitsName)) {
                emitted->setMarkedForEmission(true);
                _emitsEntity = emitted;
            }
        }
    }
    // Gives the first postUpdateEmitter() a current starting point; otherwise its delta would
    // include the jump from an outdated position.
    _latestPosition = getDerivedPosition();
}

// Saves the current force setting as the one notifyStart() restores, and clears both done flags so
// that the burst can fire again.
void PUEmitter::unPrepare() {
    _forceEmissionAtStart = _forceEmission;
    _forceEmissionDone = false;
    _forceEmissionDoneAtStart = false;
}

void PUEmitter::postUpdateEmitter(float /*deltaTime*/) {
    const Vec3 current = getDerivedPosition();
    // The delta must be taken before the stored position is overwritten, or it would be zero on
    // each update.
    _latestPositionDelta = current - _latestPosition;
    _latestPosition = current;
}

std::uint16_t PUEmitter::calculateRequestedParticles(float deltaTime) {
    if (!_isEnabled) {
        // Without a repeat delay a disabled emitter stays off until something else enables it.
        // With one, the call in which the delay runs out still returns 0, and emission resumes on
        // the next call.
        if (_repeatDelaySet) {
            _repeatDelayRemaining -= deltaTime;
            if (_repeatDelayRemaining <= 0.0f) {
                setEnabled(true);
            }
        }
        return 0;
    }
    std::uint16_t count = 0;
    if (_emissionRate) {
        const float rate = _emissionRate->getValue(techniqueAge());
        if (_forceEmission) {
            if (!_forceEmissionDone) {
                // A forced emission reads the rate as a plain count, not per second: rate 10 gives
                // 10 particles at once whatever the frame time. The done flag holds later calls at
                // zero until it is re-armed.
                count = static_cast<std::uint16_t>(std::max(0.0f, std::min(rate, 65535.0f)));
                _forceEmissionDone = true;
            }
        } else {
            _remainder += rate * deltaTime;
            // The clamp keeps the value within what 16 bits can hold, since converting a float
            // outside that range is undefined. Anything above 65535 stays in the remainder for
            // later frames.
            count = static_cast<std::uint16_t>(std::max(0.0f, std::min(_remainder, 65535.0f)));
        }
        _remainder -= count;
    }
    // Checked after the count is worked out, so the frame in which the duration ends still emits.
    // Switching off goes through setEnabled(), which starts the repeat delay if there is one.
    if (_durationSet) {
        _durationRemaining -= deltaTime;
        if (_durationRemaining <= 0.0f) {
            setEnabled(false);
        }
    }
    return count;
}

void PUEmitter::setEnabled(bool enabled) {
    _isEnabled = enabled;
    // Only the first call fixes the state that notifyStart() returns to. The timers also switch
    // the emitter through this method, and without the flag a run that ended disabled would make
    // the next one start disabled.
    if (!_enabledAtStartSet) {
        _enabledAtStart = enabled;
        _enabledAtStartSet = true;
    }
    startTimers();
}

// The attributes are evaluated anew at each switch, so a random or time-dependent duration or
// delay can differ from one cycle to the next.
void PUEmitter::startTimers() {
    if (_isEnabled) {
        if (_durationSet) {
            _durationRemaining = PUDynamicAttributeEvaluator::evaluate(_duration, techniqueAge(), 0.0f);
        }
        if (_durationRemaining > 0.0f) {
            _isEnabled = true;
            _repeatDelayRemaining = 0.0f;
        }
    } else if (_repeatDelaySet) {
        // An emitter that starts disabled but has a repeat delay also gets here, and so switches
        // itself on once the delay has passed.
        _repeatDelayRemaining = PUDynamicAttributeEvaluator::evaluate(_repeatDelay, techniqueAge(), 0.0f);
    }
}

// The returned reference points at a member that the next call overwrites, so copy it if the old
// value is still needed.
const Vec3& PUEmitter::getDerivedPosition() {
    PUParticleSystem3D* technique = getTechnique();
    // An emitter that is itself emitted, or has no technique, uses its own position directly,
    // without scale or rotation.
    if (_markedForEmission || !technique) {
        _derivedPosition = _position;
        return _derivedPosition;
    }
    // The offset is scaled in the emitter's own axes before it is rotated and added to the
    // technique's position. With no rotation, offset (1, 0, 0), scale 2 and a technique at (5, 0,
    // 0) give (7, 0, 0).
    const Vec3 scaled(_position.x * _emitterScale.x, _position.y * _emitterScale.y, _position.z * _emitterScale.z);
    _derivedPosition = technique->getDerivedPosition() + PUVectorHelper::rotate(technique->getDerivedOrientation(), scaled);
    return _derivedPosition;
}

float PUEmitter::generateAngle() {
    float angle = PUDynamicAttributeEvaluator::evaluate(_angle, techniqueAge(), 0.0f) * pu_emitter::kDegreesToRadians;
    // Only a fixed angle is spread here: 20 degrees becomes about 0.349 radians, then a random
    // share of that. Other attribute types are used as evaluated.
    if (_angle && _angle->getType() == PUDynamicAttributeType::Fixed) {
        angle *= randomUnit();
    }
    return angle;
}

// The shift is the movement stored by the latest postUpdateEmitter(), so it is only as recent as
// that call.
bool PUEmitter::makeParticleLocal(PUParticle3D* particle) {
    if (!particle) {
        return true;
    }
    if (!_keepLocal) {
        return false;
    }
    particle->position += _latestPositionDelta;
    return true;
}

// Tests whether a repeat delay was configured, not how much of it is left, so an emitter with one
// is not reported as done between cycles.
bool PUEmitter::isEmitterDone() const { return !_isEnabled && !_repeatDelaySet; }

// The direction is stored at unit length so that the velocity alone sets the speed, while the
// vector as given stays available. The up vector has to follow each change, because
// randomDeviation() receives both.
void PUEmitter::setDirection(const Vec3& direction) {
    _givenDirection = direction;
    _direction = direction.getNormalized();
    _upVector = PUVectorHelper::perpendicular(_direction);
    _upVector.normalize();
}

void PUEmitter::setEmitsName(const std::string& name) {
    _emitsName = name;
    // The cached entity belongs to the old name; clearing it makes the next prepare() search
    // again.
    _emitsEntity = nullptr;
}

// Changes the start value too, so that the next notifyStart() does not undo the setting, and
// re-arms the burst at once.
void PUEmitter::setForceEmission(bool force) {
    _forceEmission = force;
    _forceEmissionAtStart = force;
    _forceEmissionDone = false;
    _forceEmissionDoneAtStart = false;
}

void PUEmitter::setEmissionRate(PUDynamicAttribute* attribute) { replaceDynamicAttribute(_emissionRate, attribute); }
void PUEmitter::setTimeToLive(PUDynamicAttribute* attribute) { replaceDynamicAttribute(_timeToLive, attribute); }
void PUEmitter::setMass(PUDynamicAttribute* attribute) { replaceDynamicAttribute(_mass, attribute); }
void PUEmitter::setAngle(PUDynamicAttribute* attribute) { replaceDynamicAttribute(_angle, attribute); }
void PUEmitter::setVelocity(PUDynamicAttribute* attribute) { replaceDynamicAttribute(_velocity, attribute); }

void PUEmitter::setDuration(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_duration, attribute);
    _durationSet = true;
    // The flag must be set first, since startTimers() ignores an unset duration. Replacing the
    // duration of a running emitter therefore restarts its countdown.
    startTimers();
}

void PUEmitter::setRepeatDelay(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_repeatDelay, attribute);
    _repeatDelaySet = true;
    startTimers();
}

void PUEmitter::setAllParticleDimensions(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_allParticleDimensions, attribute);
    _allParticleDimensionsSet = true;
}

void PUEmitter::setParticleWidth(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_particleWidth, attribute);
    _particleWidthSet = true;
}

void PUEmitter::setParticleHeight(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_particleHeight, attribute);
    _particleHeightSet = true;
}

void PUEmitter::setParticleDepth(PUDynamicAttribute* attribute) {
    replaceDynamicAttribute(_particleDepth, attribute);
    _particleDepthSet = true;
}

void PUEmitter::setOrientationRangeStart(const Quaternion& value) {
    _orientationRangeStart = value;
    _orientationRangeSet = true;
}

void PUEmitter::setOrientationRangeEnd(const Quaternion& value) {
    _orientationRangeEnd = value;
    _orientationRangeSet = true;
}

// Setting either end switches the range on and overrides the plain colour. The other end keeps its
// value, by default opaque black for the start and opaque white for the end.
void PUEmitter::setColourRangeStart(const Vec4& value) {
    _colourRangeStart = value;
    _colourRangeSet = true;
}

void PUEmitter::setColourRangeEnd(const Vec4& value) {
    _colourRangeEnd = value;
    _colourRangeSet = true;
}

void PUEmitter::setTextureCoordsRangeStart(std::uint16_t cell) {
    _textureCoordsRangeStart = cell;
    _textureCoordsRangeSet = true;
}

void PUEmitter::setTextureCoordsRangeEnd(std::uint16_t cell) {
    _textureCoordsRangeEnd = cell;
    _textureCoordsRangeSet = true;
}

void PUEmitter::initParticleForEmission(PUParticle3D* particle) {
    particle->sourceEmitter = this;
    initParticlePosition(particle);
    // Direction must come before velocity, which multiplies the direction already stored in the
    // particle by the speed.
    initParticleDirection(particle);
    initParticleVelocity(particle);
    initParticleOrientation(particle);
    initParticleMass(particle);
    initParticleColour(particle);
    initParticleTextureCoords(particle);
    particle->totalTimeToLive = initParticleTimeToLive();
    particle->timeToLive = particle->totalTimeToLive;
    initParticleDimensions(particle);
}

void PUEmitter::initParticlePosition(PUParticle3D* particle) {
    particle->position = getDerivedPosition();
    particle->initialPosition = particle->position;
    particle->previousPosition = particle->position;
}

void PUEmitter::initParticleDirection(PUParticle3D* particle) {
    const float angle = generateAngle();
    particle->direction = angle != 0.0f ? PUVectorHelper::randomDeviation(_direction, angle, _upVector) : _direction;
    particle->initialDirection = particle->direction;
    // Measured before the speed is applied; initParticleVelocity() records the scaled length
    // separately.
    particle->initialDirectionLength = particle->direction.length();
}

void PUEmitter::initParticleVelocity(PUParticle3D* particle) {
    const float speed = PUDynamicAttributeEvaluator::evaluate(_velocity, techniqueAge(), 1.0f);
    // From here on the direction carries the speed: (0, 1, 0) at speed 100 becomes (0, 100, 0).
    particle->direction *= speed;
    particle->initialSpeed = speed;
    particle->initialScaledDirectionLength = particle->direction.length();
}

void PUEmitter::initParticleOrientation(PUParticle3D* particle) {
    if (_orientationRangeSet) {
        // One random fraction blends the whole quaternion, so the result lies on the path between
        // the two ends.
        Quaternion::lerp(_orientationRangeStart, _orientationRangeEnd, randomUnit(), &particle->orientation);
    } else {
        particle->orientation = _orientation;
    }
    particle->initialOrientation = particle->orientation;
}

void PUEmitter::initParticleMass(PUParticle3D* particle) {
    particle->mass = PUDynamicAttributeEvaluator::evaluate(_mass, techniqueAge(), 1.0f);
}

void PUEmitter::initParticleColour(PUParticle3D* particle) {
    if (_colourRangeSet) {
        // Each channel gets its own draw, so the result can be any mix within the bounds, not just
        // a blend of the two colours.
        particle->color.x = pu_emitter::drawBetween(_colourRangeStart.x, _colourRangeEnd.x, engineUnit());
        particle->color.y = pu_emitter::drawBetween(_colourRangeStart.y, _colourRangeEnd.y, engineUnit());
        particle->color.z = pu_emitter::drawBetween(_colourRangeStart.z, _colourRangeEnd.z, engineUnit());
        particle->color.w = pu_emitter::drawBetween(_colourRangeStart.w, _colourRangeEnd.w, engineUnit());
    } else {
        particle->color = _colour;
    }
    particle->initialColor = particle->color;
}

void PUEmitter::initParticleTextureCoords(PUParticle3D* particle) {
    if (_textureCoordsRangeSet) {
        const float start = _textureCoordsRangeStart;
        const float end = _textureCoordsRangeEnd;
        // The added 0.999 lets truncation reach the last cell. For cells 2 to 5 the value runs
        // from 2 to 5.999, which gives 2, 3, 4 or 5 in nearly equal shares.
        particle->texCoordIndex = static_cast<std::uint16_t>(start + (end + 0.999f - start) * engineUnit());
    } else {
        particle->texCoordIndex = _textureCoords;
    }
}

float PUEmitter::initParticleTimeToLive() {
    return PUDynamicAttributeEvaluator::evaluate(_timeToLive, techniqueAge(), 10.0f);
}

void PUEmitter::initParticleDimensions(PUParticle3D* particle) {
    const float age = techniqueAge();
    // A common size takes precedence over separate width, height and depth, which in turn take
    // precedence over the technique's defaults. Each is multiplied by the emitter scale per axis.
    if (_allParticleDimensionsSet && _allParticleDimensions) {
        const float size = _allParticleDimensions->getValue(age);
        particle->setOwnDimensions(size * _emitterScale.x, size * _emitterScale.y, size * _emitterScale.z);
        return;
    }
    if (!_allParticleDimensionsSet && !_particleWidthSet && !_particleHeightSet && !_particleDepthSet) {
        PUParticleSystem3D* technique = getTechnique();
        if (technique) {
            particle->width = _emitterScale.x * technique->getDefaultParticleWidth();
            particle->height = _emitterScale.y * technique->getDefaultParticleHeight();
            particle->depth = _emitterScale.z * technique->getDefaultParticleDepth();
        }
        // The defaults are written straight into the fields, so the radius has to be brought up to
        // date afterwards.
        particle->computeRadius();
        return;
    }
    // Once one of the three is set, those left unset count as 0 rather than falling back to the
    // technique's default.
    const float width = _particleWidthSet && _particleWidth ? _particleWidth->getValue(age) : 0.0f;
    const float height = _particleHeightSet && _particleHeight ? _particleHeight->getValue(age) : 0.0f;
    const float depth = _particleDepthSet && _particleDepth ? _particleDepth->getValue(age) : 0.0f;
    if (_particleWidthSet || _particleHeightSet || _particleDepthSet) {
        particle->setOwnDimensions(width * _emitterScale.x, height * _emitterScale.y, depth * _emitterScale.z);
    }
}

void PUEmitter::copyAttributesTo(PUEmitter* emitter) {
    if (!emitter || emitter == this) {
        return;
    }
    emitter->_name = _name;
    emitter->_emitterType = _emitterType;
    emitter->_emitsName = _emitsName;
    // The target must find its own entity, so the pointer is left empty for its prepare() to
    // resolve.
    emitter->_emitsEntity = nullptr;
    emitter->_emitsKind = _emitsKind;
    emitter->_position = _position;
    emitter->_isEnabled = _isEnabled;
    emitter->_enabledAtStart = _enabledAtStart;
    emitter->_enabledAtStartSet = _enabledAtStartSet;
    emitter->_direction = _direction;
    emitter->_givenDirection = _givenDirection;
    emitter->_orientation = _orientation;
    emitter->_orientationRangeStart = _orientationRangeStart;
    emitter->_orientationRangeEnd = _orientationRangeEnd;
    emitter->_orientationRangeSet = _orientationRangeSet;
    emitter->_markedForEmission = _markedForEmission;
    emitter->_particleSystem = _particleSystem;
    emitter->_autoDirection = _autoDirection;
    emitter->_forceEmission = _forceEmission;
    emitter->_forceEmissionAtStart = _forceEmission;
    emitter->_forceEmissionDone = false;
    emitter->_forceEmissionDoneAtStart = false;
    emitter->_durationSet = _durationSet;
    emitter->_repeatDelaySet = _repeatDelaySet;
    emitter->_allParticleDimensionsSet = _allParticleDimensionsSet;
    emitter->_particleWidthSet = _particleWidthSet;
    emitter->_particleHeightSet = _particleHeightSet;
    emitter->_particleDepthSet = _particleDepthSet;
    emitter->_emitterScale = _emitterScale;
    emitter->_colour = _colour;
    emitter->_colourRangeStart = _colourRangeStart;
    emitter->_colourRangeEnd = _colourRangeEnd;
    emitter->_colourRangeSet = _colourRangeSet;
    emitter->_textureCoords = _textureCoords;
    emitter->_textureCoordsRangeStart = _textureCoordsRangeStart;
    emitter->_textureCoordsRangeEnd = _textureCoordsRangeEnd;
    emitter->_textureCoordsRangeSet = _textureCoordsRangeSet;
    emitter->_keepLocal = _keepLocal;

    using pu_emitter::cloneOf;
    // Attributes are cloned because both emitters delete their own. A null source attribute leaves
    // the target's existing one in place.
    if (_emissionRate) replaceDynamicAttribute(emitter->_emissionRate, cloneOf(_emissionRate));
    if (_timeToLive) replaceDynamicAttribute(emitter->_timeToLive, cloneOf(_timeToLive));
    if (_velocity) replaceDynamicAttribute(emitter->_velocity, cloneOf(_velocity));
    // The setter also starts the target's timers, so the enabled state and particle system must
    // already have been copied above.
    if (_durationSet && _duration) emitter->setDuration(cloneOf(_duration));
    if (_repeatDelaySet && _repeatDelay) emitter->setRepeatDelay(cloneOf(_repeatDelay));
    if (_mass) replaceDynamicAttribute(emitter->_mass, cloneOf(_mass));
    if (_angle) replaceDynamicAttribute(emitter->_angle, cloneOf(_angle));
    if (_allParticleDimensionsSet && _allParticleDimensions) emitter->setAllParticleDimensions(cloneOf(_allParticleDimensions));
    if (_particleWidthSet && _particleWidth) emitter->setParticleWidth(cloneOf(_particleWidth));
    if (_particleHeightSet && _particleHeight) emitter->setParticleHeight(cloneOf(_particleHeight));
    if (_particleDepthSet && _particleDepth) emitter->setParticleDepth(cloneOf(_particleDepth));
}

}  // namespace engine
