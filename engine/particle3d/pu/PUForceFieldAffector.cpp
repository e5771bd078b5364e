/*
 * Drives particles with a noise field that it owns. Settings are kept in the affector and, unless
 * generation is suppressed, passed on to the field as well; prepare then builds the field from the
 * kept values and records its corner. In each frame preUpdateAffector may shift the box along a
 * sine path, and updatePUAffector adds the force at the particle's position to its direction.
 */
#include "particle3d/pu/PUForceFieldAffector.h"

#include <cmath>
#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUForceFieldAffector* PUForceFieldAffector::create() {
    auto* affector = new (std::nothrow) PUForceFieldAffector();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

// While generation is suppressed only the affector's copy changes, here and in the setters below;
// the field gets the values at the next prepare. This avoids a regeneration for each setting in a
// series.
void PUForceFieldAffector::setForceFieldType(PUForceField::ForceFieldType type) {
    _forceFieldType = type;
    if (!_suppressGeneration) _forceField.setForceFieldType(type);
}

void PUForceFieldAffector::setOctaves(std::uint16_t octaves) {
    _octaves = octaves;
    if (!_suppressGeneration) _forceField.setOctaves(octaves);
}

void PUForceFieldAffector::setFrequency(double frequency) {
    _frequency = frequency;
    if (!_suppressGeneration) _forceField.setFrequency(frequency);
}

void PUForceFieldAffector::setAmplitude(double amplitude) {
    _amplitude = amplitude;
    if (!_suppressGeneration) _forceField.setAmplitude(amplitude);
}

void PUForceFieldAffector::setPersistence(double persistence) {
    _persistence = persistence;
    if (!_suppressGeneration) _forceField.setPersistence(persistence);
}

void PUForceFieldAffector::setForceFieldSize(std::uint32_t size) {
    _forceFieldSize = size;
    if (!_suppressGeneration) _forceField.setForceFieldSize(size);
}

void PUForceFieldAffector::setWorldSize(const Vec3& size) {
    _worldSize = size;
    if (!_suppressGeneration) _forceField.setWorldSize(size);
}

void PUForceFieldAffector::setMovementFrequency(float seconds) {
    _movementFrequency = seconds;
    _movementSet = seconds > 0.0f;
}

void PUForceFieldAffector::setMovement(const Vec3& movement) {
    _movement = movement;
    _movementSet = !(movement == Vec3());
}

void PUForceFieldAffector::notifyStart() { _movementFrequencyCount = 0.0f; }

// Uses the kept settings whether or not generation is suppressed. The recorded corner is the rest
// position of the swing, so this has to run before preUpdateAffector moves the box.
void PUForceFieldAffector::prepare() {
    _forceField.initialise(_forceFieldType, getDerivedPosition(), _forceFieldSize, _octaves, _frequency, _amplitude,
                           _persistence, _worldSize);
    _basePosition = _forceField.getForceFieldPositionBase();
}

void PUForceFieldAffector::preUpdateAffector(float deltaTime) {
    // A frame longer than the whole period moves nothing. With an unchanged period this also means
    // that one subtraction below is enough to bring the time back into range.
    if (!_movementSet || _movementFrequency < deltaTime) {
        return;
    }
    float t = _movementFrequencyCount + deltaTime;
    if (t > _movementFrequency) {
        t -= _movementFrequency;
    }
    _movementFrequencyCount = t;
    // One full sine turn per period: with a period of 5 seconds, t = 1.25 gives 1 and shifts the
    // box by the full movement, while t = 3.75 gives -1 and shifts it equally far the other way.
    const auto wave = static_cast<float>(std::sin(static_cast<double>(t) * 6.283185307179586 / _movementFrequency));
    _displacement = _movement * wave;
    // Offsets from the recorded corner, not from the current one; otherwise the displacements
    // would add up from frame to frame.
    _forceField.setForceFieldPositionBase(_basePosition + _displacement);
}

void PUForceFieldAffector::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    _forceField.determineForce(particle->position, _force, _delta);
    if (_ignoreNegativeX) _force.x = 0.0f;
    if (_ignoreNegativeY) _force.y = 0.0f;
    if (_ignoreNegativeZ) _force.z = 0.0f;
    // With a scale of 400, deltaTime 0.01 and a force component of 0.5, the direction component
    // grows by 2.
    particle->direction += _force * (_scaleForce * deltaTime);
}

void PUForceFieldAffector::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    auto* field = dynamic_cast<PUForceFieldAffector*>(affector);
    if (!field) {
        return;
    }
    // Written straight into the members, past the setters, so copying generates no noise. The
    // target's field follows these values once prepare runs on it; its swing time and recorded
    // corner stay its own.
    field->_forceFieldType = _forceFieldType;
    field->_delta = _delta;
    field->_scaleForce = _scaleForce;
    field->_octaves = _octaves;
    field->_frequency = _frequency;
    field->_amplitude = _amplitude;
    field->_persistence = _persistence;
    field->_forceFieldSize = _forceFieldSize;
    field->_worldSize = _worldSize;
    field->_ignoreNegativeX = _ignoreNegativeX;
    field->_ignoreNegativeY = _ignoreNegativeY;
    field->_ignoreNegativeZ = _ignoreNegativeZ;
    field->_movementSet = _movementSet;
    field->_movementFrequency = _movementFrequency;
    field->_movement = _movement;
}

}  // namespace engine
