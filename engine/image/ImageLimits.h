#pragma once

#include <cstdint>

// Limits applied to the sizes that image files declare, so that a hostile or damaged header
// cannot make a decoder allocate more than a texture could ever use.
namespace engine {

/// The largest width or height an image may declare.
constexpr std::int64_t kMaxImageDimension = 16384;

/// The largest decoded pixel buffer (bytes) an image may need.
constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;

/// True when a `width` x `height` image of `bytesPerPixel` fits both limits (sizes must be
/// positive).
constexpr bool imageSizeIsAcceptable(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel)
{
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           bytesPerPixel > 0 &&
           std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bytesPerPixel) <= kMaxImageBytes;
}

}  // namespace engine
