#pragma once

#include <cstdint>

namespace engine {

/// The engine's name and release, as stored under "engine.version" and printed by the console.
extern const char engineVersion[];

/// The smallest power of two greater than or equal to `x` (meant for 1 to 2^30); 0 gives 0.
unsigned long ccNextPOT(unsigned long x);

namespace utils {

/// The number in `text`, read after cutting the text 7 characters after its first "." (and at
/// 256 characters); 0.0 for a null pointer.
double atof(const char* text);

/// Calendar seconds since the epoch with microseconds, from the engine's clock (Clock).
double gettime();

/// Calendar milliseconds since the epoch, from the engine's clock (Clock).
std::int64_t getTimeInMilliseconds();

}  // namespace utils
}  // namespace engine
