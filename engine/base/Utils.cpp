/*
 * Rounds up to powers of two, reads numbers from text, and gives calendar time, with both time
 * functions built on the same microsecond reading of the engine's clock.
 */
#include "base/Utils.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Clock.h"

namespace engine {

#ifndef COPPER_VERSION
#define COPPER_VERSION "unknown"
#endif

const char engineVersion[] = "Copper Lark engine " COPPER_VERSION;

unsigned long ccNextPOT(unsigned long x)
{
    // Subtracting first keeps exact powers: 8 becomes 7 and returns to 8, while 5 becomes 4 (100),
    // the shifts fill it to 7 (111), and adding one gives 8.
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    // Two shifts by 16, since one by 32 is undefined where the type has 32 bits.
    if (sizeof(x) > 4) x |= x >> 16 >> 16;
    return x + 1;
}

namespace utils {

namespace {
namespace utils_local {

constexpr std::size_t kAtofWorkingSize = 256;
constexpr std::size_t kAtofFractionDigits = 7;

// Microseconds of calendar time since the epoch.
std::int64_t wallMicroseconds()
{
    const auto sinceEpoch = Clock::current().wallNow().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
}

}  // namespace utils_local
}  // namespace

double atof(const char* text)
{
    if (!text) return 0.0;
    // The working copy always ends within its 256 bytes, however long the text is.
    std::string copy(text, strnlen(text, utils_local::kAtofWorkingSize - 1));
    const std::size_t point = copy.find('.');
    if (point != std::string::npos && point + utils_local::kAtofFractionDigits + 1 < utils_local::kAtofWorkingSize) {
        // The cut drops digits without rounding, and any exponent behind them: "3.14159265" is
        // read as 3.1415926.
        copy.resize(std::min(copy.size(), point + utils_local::kAtofFractionDigits + 1));
    }
    return std::atof(copy.c_str());
}

double gettime()
{
    const std::int64_t micros = utils_local::wallMicroseconds();
    return static_cast<double>(micros / 1000000) + static_cast<double>(micros % 1000000) / 1000000.0;
}

std::int64_t getTimeInMilliseconds()
{
    return utils_local::wallMicroseconds() / 1000;
}

}  // namespace utils
}  // namespace engine
