#pragma once

#include <cstddef>

namespace engine {

/// The statistics display's built-in digit sheet: a PNG of 999 × 54 RGBA pixels cut into
/// 12 × 32 cells, the first standing for '.'.
extern const unsigned char kStatsDigitSheetPng[28127];

/// The byte length of the built-in digit sheet: 28127.
constexpr std::size_t fpsImageDataLength() { return sizeof(kStatsDigitSheetPng); }

}  // namespace engine
