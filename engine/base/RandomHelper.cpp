#include "base/RandomHelper.h"

#include <chrono>
#include <cmath>

#include "base/Clock.h"

namespace engine {

namespace {
namespace random_helper {

// One 32-bit seed from the system's random device; the engine clock's reading when no device can
// be opened.
std::uint32_t initialSeed()
{
    try {
        static std::random_device device("/dev/urandom");
        return device();
    } catch (...) {
        return static_cast<std::uint32_t>(
            Clock::current().now().time_since_epoch().count());
    }
}

}  // namespace random_helper
}  // namespace

std::mt19937& RandomHelper::getEngine()
{
    static std::mt19937 engine(random_helper::initialSeed());
    return engine;
}

void RandomHelper::seed(std::uint32_t value)
{
    getEngine().seed(value);
}

float RandomHelper::randomUnit()
{
    constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;
    const float value = static_cast<float>(next()) * kTwoToMinus32;
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

int RandomHelper::randomInt(int min, int max)
{
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max)(getEngine());
}

float RandomHelper::randomReal(float min, float max)
{
    if (!(max > min)) return min;
    // The width is taken in double: in float, a range wider than the largest float (from -3e38
    // to 3e38) would be infinite and every draw would land on its top.
    const double width = static_cast<double>(max) - static_cast<double>(min);
    const auto value = static_cast<float>(min + width * randomUnit());
    return value < max ? value : std::nextafter(max, min);
}

}  // namespace engine
