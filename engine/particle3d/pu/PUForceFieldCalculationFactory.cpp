/*
 * Stores changed noise settings and regenerates at once, through the generate method of the
 * derived class, so each accepted change costs one full generation.
 */
#include "particle3d/pu/PUForceFieldCalculationFactory.h"

namespace engine {

void PUForceFieldCalculationFactory::setOctaves(std::uint16_t octaves) {
    _octaves = octaves;
    regenerate(getForceFieldSize());
}

void PUForceFieldCalculationFactory::setFrequency(double frequency) {
    _frequency = frequency;
    regenerate(getForceFieldSize());
}

void PUForceFieldCalculationFactory::setAmplitude(double amplitude) {
    _amplitude = amplitude;
    regenerate(getForceFieldSize());
}

void PUForceFieldCalculationFactory::setPersistence(double persistence) {
    _persistence = persistence;
    regenerate(getForceFieldSize());
}

// The size is only handed to generate, as this class has no member to hold it.
void PUForceFieldCalculationFactory::setForceFieldSize(std::uint32_t size) {
    if (size != 0) {
        regenerate(size);
    }
}

void PUForceFieldCalculationFactory::setWorldSize(const Vec3& size) {
    // A zero size is ignored, keeping the previous size and noise.
    if (size == Vec3()) {
        return;
    }
    _worldSize = size;
    regenerate(getForceFieldSize());
}

}  // namespace engine
