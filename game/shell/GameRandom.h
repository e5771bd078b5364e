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
    /// Forgets any seed, the run's too: the next draw seeds the engine again from the random
    /// device.
    static void reseedFromDevice();

    /// Makes this a seeded run: seeds the engine with `value` at once, and from now on every
    /// level reseeds it when its board is built (startLevel), so a level played at the same run
    /// seed draws the same numbers whatever was played before it.
    static void setRunSeed(std::uint32_t value);
    /// True once setRunSeed was called (and reseedFromDevice not since).
    static bool hasRunSeed();
    /// The engine seed of `level` in a run seeded with `runSeed`: the two mixed by a fixed
    /// 32-bit hash (murmur3's finaliser of runSeed * 0x9E3779B9 + level).
    static std::uint32_t levelSeed(std::uint32_t runSeed, std::int32_t level);
    /// At the start of a level's board: in a seeded run, seeds the engine with
    /// levelSeed(run seed, level), and the engine's own generator of the effects (particles)
    /// with the same value, since a board step may wait for an effect to end; otherwise changes
    /// nothing.
    static void startLevel(std::int32_t level);

    /// A uniform value in [0, 1) in single precision; never 1.
    static float nextFloat();
    /// A raw engine output, 1 to 2^31 - 2.
    static std::uint32_t nextRaw();

private:
    static std::minstd_rand& engine();
};

}  // namespace game
