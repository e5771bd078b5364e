/*
 * Maps a position into a unit box spanning the world size and derives a force from how the noise
 * changes around it. generate must run first, as it sets up the noise and the scale that
 * determineForce uses.
 */
#include "particle3d/pu/PURealTimeForceFieldCalculationFactory.h"

namespace engine {

void PURealTimeForceFieldCalculationFactory::generate(std::uint32_t /*forceFieldSize*/, std::uint16_t octaves,
                                                      double frequency, double amplitude, double persistence,
                                                      const Vec3& worldSize) {
    _octaves = octaves;
    _frequency = frequency;
    _amplitude = amplitude;
    _persistence = persistence;
    _worldSize = worldSize;
    _noise.initialise(octaves, frequency, amplitude, persistence);
    // A zero world size would divide by zero, so the previous scale stays.
    if (!(worldSize == Vec3())) {
        _mapScale = Vec3(1.0f / worldSize.x, 1.0f / worldSize.y, 1.0f / worldSize.z);
    }
}

void PURealTimeForceFieldCalculationFactory::determineForce(const Vec3& position, Vec3& force, float delta) {
    _mappedPosition = Vec3(_mapScale.x * position.x, _mapScale.y * position.y, _mapScale.z * position.z);
    const Vec3& m = _mappedPosition;
    // Outside the box the caller's force is left untouched, not zeroed. With a world size of 200,
    // x = 50 maps to 0.25, while any negative x is outside.
    if (m.x < 0.0f || m.x > 1.0f || m.y < 0.0f || m.y > 1.0f || m.z < 0.0f || m.z > 1.0f) {
        return;
    }
    const auto sample = [this](float x, float y, float z) { return _noise.noise(x, y, z); };
    // The difference is not divided by the distance between samples, so delta also affects the
    // strength of the force.
    force.x = static_cast<float>(sample(m.x + delta, m.y, m.z) - sample(m.x - delta, m.y, m.z));
    force.y = static_cast<float>(sample(m.x, m.y + delta, m.z) - sample(m.x, m.y - delta, m.z));
    force.z = static_cast<float>(sample(m.x, m.y, m.z + delta) - sample(m.x, m.y, m.z - delta));
}

}  // namespace engine
