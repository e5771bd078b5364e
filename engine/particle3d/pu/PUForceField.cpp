/*
 * Places a noise calculation in the world: initialise creates and generates it, and determineForce
 * converts a world position to one relative to the box's corner before asking it for a force. The
 * setters keep their own copy of a value and also hand it on when a calculation is held, so they
 * can be called before initialise.
 */
#include "particle3d/pu/PUForceField.h"

#include "particle3d/pu/PURealTimeForceFieldCalculationFactory.h"

namespace engine {

void PUForceField::initialise(ForceFieldType type, const Vec3& position, std::uint32_t forceFieldSize,
                              std::uint16_t octaves, double frequency, double amplitude, double persistence,
                              const Vec3& worldSize) {
    initialise(type, forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
    // The given position is the centre while the stored base is the lowest corner: centre (0, 0,
    // 0) with a world size of 500 per axis gives a base of -250 per axis.
    _forceFieldPositionBase = position - worldSize * 0.5f;
}

// Leaves the base position untouched, so the box stays where it was last placed.
void PUForceField::initialise(ForceFieldType type, std::uint32_t forceFieldSize, std::uint16_t octaves,
                              double frequency, double amplitude, double persistence, const Vec3& worldSize) {
    if (PUForceFieldCalculationFactory* calculation = createForceFieldCalculationFactory(type)) {
        calculation->generate(forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
    }
}

// A realtime request destroys the calculation held so far, which ends the validity of pointers
// returned earlier. A matrix request creates nothing and returns what is held, possibly null.
PUForceFieldCalculationFactory* PUForceField::createForceFieldCalculationFactory(ForceFieldType type) {
    _forceFieldType = type;
    if (type == ForceFieldType::Realtime) {
        _calculation = std::make_unique<PURealTimeForceFieldCalculationFactory>();
    }
    return _calculation.get();
}

void PUForceField::setForceFieldType(ForceFieldType type) {
    _forceFieldType = type;
    if (_calculation) {
        initialise(type, _forceFieldSize, _octaves, _frequency, _amplitude, _persistence, _worldSize);
    }
}

void PUForceField::setOctaves(std::uint16_t octaves) {
    _octaves = octaves;
    if (_calculation) _calculation->setOctaves(octaves);
}

void PUForceField::setFrequency(double frequency) {
    _frequency = frequency;
    if (_calculation) _calculation->setFrequency(frequency);
}

void PUForceField::setAmplitude(double amplitude) {
    _amplitude = amplitude;
    if (_calculation) _calculation->setAmplitude(amplitude);
}

void PUForceField::setPersistence(double persistence) {
    _persistence = persistence;
    if (_calculation) _calculation->setPersistence(persistence);
}

void PUForceField::setForceFieldSize(std::uint32_t size) {
    _forceFieldSize = size;
    if (_calculation) _calculation->setForceFieldSize(size);
}

void PUForceField::setWorldSize(const Vec3& size) {
    _worldSize = size;
    if (_calculation) _calculation->setWorldSize(size);
}

void PUForceField::determineForce(const Vec3& position, Vec3& force, float delta) {
    // Cleared first because the calculation leaves the vector as it is outside the box; without
    // this the caller's old value would remain there.
    force = Vec3();
    if (_calculation) {
        _calculation->determineForce(position - _forceFieldPositionBase, force, delta);
    }
}

}  // namespace engine
