#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Octave noise over three dimensions built from the improved gradient noise of the published
/// reference (absolute value per octave, so every term is non-negative).
class PUNoise3D {
public:
    virtual ~PUNoise3D() = default;

    /// Stores the octave settings and writes the permutation table.
    void initialise(std::uint16_t octaves, double frequency = 1.0, double amplitude = 1.0, double persistence = 1.0);
    /// The sum over the octaves (0 with no octaves or before initialise()).
    double noise(double x, double y, double z) const;
    /// One octave: the absolute value of the gradient noise at (x, y, z); 0 on lattice points.
    double genNoise(double x, double y, double z) const;

private:
    std::array<std::int32_t, 512> _permutation{};
    bool _initialised = false;
    std::uint16_t _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
};

}  // namespace engine
