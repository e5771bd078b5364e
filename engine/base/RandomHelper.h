#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The process-wide random engine: a 32-bit Mersenne Twister seeded once from the system's
/// random device. Tests (and logic that must replay) reseed it with seed(). Drawing is not
/// synchronised: draw on one thread (the GL thread) at a time.
class RandomHelper {
public:
    /// The shared engine, created (and seeded from /dev/urandom) on first use from any thread.
    static std::mt19937& getEngine();

    /// Restarts the shared engine from `value`, so that the following draws repeat.
    static void seed(std::uint32_t value);

    /// The next 32-bit output of the shared engine.
    static std::uint32_t next() { return static_cast<std::uint32_t>(getEngine()()); }

    /// A float in [0, 1): the next output × 2^-32, kept below 1 where float rounding would
    /// reach it.
    static float randomUnit();

    /// A uniform integer in [min, max] (ends included); min when max < min.
    static int randomInt(int min, int max);

    /// A uniform float in [min, max); min when max <= min.
    static float randomReal(float min, float max);
};

}  // namespace engine
