#include "GameRandom.h"

#include <cmath>

namespace game {

namespace {
namespace game_random {

struct State {
    std::minstd_rand engine;
    bool seeded = false;
};

State& state()
{
    static State instance;
    return instance;
}

std::uint32_t usableSeed(std::uint32_t value)
{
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
    game_random::state().seeded = false;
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
