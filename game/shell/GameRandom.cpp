/*
 * Keeps one engine and its seeding flags in a function-local state that every draw goes through. A
 * draw seeds the engine from the device if nothing has seeded it yet. In a seeded run, startLevel
 * replaces the engine's position with one derived from the run seed and the level, so it must be
 * called before the level's first draw.
 */
#include "GameRandom.h"

#include "base/RandomHelper.h"

#include <cmath>

namespace game {

namespace {
namespace game_random {

struct State {
    std::minstd_rand engine;
    bool seeded = false;
    bool runSeeded = false;
    std::uint32_t runSeed = 0;
};

State& state()
{
    static State instance;
    return instance;
}

std::uint32_t usableSeed(std::uint32_t value)
{
    // A multiplicative generator at state 0 would stay at 0. The seed 2147483647 reduces to 0 and
    // becomes 1, as does 2147483648, which reduces to 1.
    const std::uint32_t reduced = value % std::minstd_rand::modulus;
    return reduced == 0 ? 1u : reduced;
}

}  // namespace game_random
}  // namespace

void GameRandom::seed(std::uint32_t value)
{
    game_random::State& s = game_random::state();
    s.engine.seed(game_random::usableSeed(value));
    s.seeded = true;
}

void GameRandom::reseedFromDevice()
{
    game_random::State& s = game_random::state();
    s.seeded = false;
    s.runSeeded = false;
}

void GameRandom::setRunSeed(std::uint32_t value)
{
    seed(value);
    game_random::State& s = game_random::state();
    s.runSeeded = true;
    // Stored unreduced, so levelSeed mixes all 32 bits.
    s.runSeed = value;
}

bool GameRandom::hasRunSeed() { return game_random::state().runSeeded; }

std::uint32_t GameRandom::levelSeed(std::uint32_t runSeed, std::int32_t level)
{
    // Unsigned arithmetic wraps by definition, so a negative level is allowed too. Run seed 0 with
    // level 0 hashes to 0, which seed then turns into 1.
    std::uint32_t h = runSeed * 0x9E3779B9u + static_cast<std::uint32_t>(level);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

void GameRandom::startLevel(std::int32_t level)
{
    const game_random::State& s = game_random::state();
    if (!s.runSeeded) return;
    const std::uint32_t value = levelSeed(s.runSeed, level);
    seed(value);
    engine::RandomHelper::seed(value);
}

std::minstd_rand& GameRandom::engine()
{
    game_random::State& s = game_random::state();
    if (!s.seeded) {
        std::random_device device;
        s.engine.seed(game_random::usableSeed(device()));
        s.seeded = true;
    }
    return s.engine;
}

float GameRandom::nextFloat()
{
    // Filling 53 bits takes at least two engine outputs, so a float advances the sequence further
    // than nextRaw does; swapping one for the other changes all later draws of a seeded run.
    const double canonical = std::generate_canonical<double, 53>(engine());
    const auto value = static_cast<float>(canonical);
    // Rounding to single precision can reach 1.0; keep the draw strictly below it.
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

std::uint32_t GameRandom::nextRaw()
{
    return static_cast<std::uint32_t>(engine()());
}

}  // namespace game
