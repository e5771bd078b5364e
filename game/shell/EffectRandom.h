#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace game {

/// The random numbers of the board's looks (particle scatter, the turn of a breaking cell
/// background). They come from their own engine, apart from `GameRandom`, so that drawing an
/// effect never changes which balls the board deals next. Seeded with a fixed value: headless
/// runs draw the same effects every time.
class EffectRandom {
public:
    /// A uniform value in [0, 1); never 1.
    static float next()
    {
        const std::uint32_t raw = engine()() - 1;  // 0 .. 2^31 - 3
        const auto value = static_cast<float>(static_cast<double>(raw) / 2147483646.0);
        // The largest outputs round up to 1.0 in single precision; keep the draw below it.
        return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
    }
    /// Starts the sequence again from its fixed seed.
    static void reset() { engine().seed(kSeed); }

private:
    static constexpr std::uint32_t kSeed = 20261214u;
    static std::minstd_rand& engine()
    {
        static std::minstd_rand made(kSeed);
        return made;
    }
};

}  // namespace game
