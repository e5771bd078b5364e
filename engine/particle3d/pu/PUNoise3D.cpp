/*
 * Computes layered gradient noise from a fixed permutation table. initialise() must come first,
 * since both noise functions return 0 until it has filled the table. noise() calls genNoise() once
 * per octave, and genNoise() blends the gradients at the eight corners of the unit cell around the
 * point. Evaluation changes no state.
 */
#include "particle3d/pu/PUNoise3D.h"

#include <cmath>

namespace engine {
namespace {
namespace pu_noise {

/// The permutation of the published reference implementation of improved noise.
constexpr std::array<std::int32_t, 256> kPermutation{
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Eases from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells join
// smoothly; fade(0.5) is 0.5.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double lerp(double t, double a, double b) { return a + t * (b - a); }

double grad(std::int32_t hash, double x, double y, double z) {
    // The low four bits choose two of the coordinates and their signs. Hash 5 takes x and z,
    // negates x, and yields z - x.
    const std::int32_t h = hash & 15;
    const double a = h < 8 ? x : y;
    const double b = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? a : -a) + ((h & 2) == 0 ? b : -b);
}

}  // namespace pu_noise
}  // namespace

void PUNoise3D::initialise(std::uint16_t octaves, double frequency, double amplitude, double persistence) {
    _octaves = octaves;
    _frequency = frequency;
    _amplitude = amplitude;
    _persistence = persistence;
    for (std::size_t i = 0; i < 256; ++i) {
        _permutation[i] = pu_noise::kPermutation[i];
        // The second copy lets lookups run past 255 without wrapping: a table value plus a
        // coordinate reaches 510, and the neighbour after it 511, the last valid index.
        _permutation[i + 256] = pu_noise::kPermutation[i];
    }
    _initialised = true;
}

double PUNoise3D::noise(double x, double y, double z) const {
    if (!_initialised || _octaves == 0) {
        return 0.0;
    }
    double sum = 0.0;
    double frequency = _frequency;
    double amplitude = _amplitude;
    for (std::uint16_t octave = 0; octave < _octaves; ++octave) {
        // With frequency 1, amplitude 1 and persistence 0.5, three octaves sample at 1, 2 and 4
        // times the position with weights 1, 0.5 and 0.25. The sum is not normalised, so it can
        // grow with the octave count.
        sum += amplitude * genNoise(frequency * x, frequency * y, frequency * z);
        frequency *= 2.0;
        amplitude *= _persistence;
    }
    return sum;
}

double PUNoise3D::genNoise(double x, double y, double z) const {
    // Converting NaN or infinity to an integer is undefined. The frequency doubles per octave, so
    // a coordinate may overflow even when the caller's input was finite.
    if (!_initialised || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return 0.0;
    }
    using pu_noise::fade;
    using pu_noise::grad;
    using pu_noise::lerp;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    // Wrapping in 64 bits first keeps huge coordinates defined.
    const auto X = static_cast<std::int32_t>(static_cast<long long>(std::fmod(fx, 256.0) + 256.0) & 255);
    // Adding 256 lifts negative remainders into range: a coordinate of -2.5 has floor -3, which
    // becomes cell 253 with fraction 0.5.
    const auto Y = static_cast<std::int32_t>(static_cast<long long>(std::fmod(fy, 256.0) + 256.0) & 255);
    const auto Z = static_cast<std::int32_t>(static_cast<long long>(std::fmod(fz, 256.0) + 256.0) & 255);
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = fade(x);
    const double v = fade(y);
    const double w = fade(z);
    const auto& p = _permutation;
    // Hashes the cell corners: A and B stand for the two x sides, the second letter for the two y
    // sides, and a further + 1 for the far z side.
    const std::int32_t A = p[X] + Y;
    const std::int32_t AA = p[A] + Z;
    const std::int32_t AB = p[A + 1] + Z;
    const std::int32_t B = p[X + 1] + Y;
    const std::int32_t BA = p[B] + Z;
    const std::int32_t BB = p[B + 1] + Z;
    const double result =
        lerp(w,
             lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                  lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
             lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                  lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
    // Taking the absolute value folds negative noise upwards, leaving creases where the sign
    // changes.
    return std::fabs(result);
}

}  // namespace engine
