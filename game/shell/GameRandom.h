#pragma once

#include <cstdint>
#include <random>

namespace game {

/// The one random engine every random choice of the game draws from: a minimal-standard
/// linear congruential engine (multiplier 48271, modulus 2^31 - 1). Seeding it makes a run
/// reproducible; left unseeded, it is seeded once from the system's random device on first use.
class GameRandom {
public:
    /// Seeds the engine (a seed that is 0 modulo 2^31 - 1 counts as 1).
    static void seed(std::uint32_t value);
    /// Forgets any seed: the next draw seeds the engine again from the random device.
    static void reseedFromDevice();

    /// A uniform value in [0, 1) in single precision; never 1.
    static float nextFloat();
    /// A raw engine output, 1 to 2^31 - 2.
    static std::uint32_t nextRaw();

private:
    static std::minstd_rand& engine();
};

}  // namespace game
