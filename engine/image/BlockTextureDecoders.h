#pragma once

#include <cstdint>

// Software decoders for the 4x4 block formats the GPU here cannot sample: S3TC (DXT1, DXT3,
// DXT5) and ATC (RGB, explicit alpha, interpolated alpha). Both write RGBA8888 bytes, rows
// tightly packed; partial blocks at the right and bottom edges are clipped. They keep no state
// and may run on any thread. The caller passes at least blockBytes * ceil(w/4) * ceil(h/4)
// input bytes (see blockCompressedSize) and width * height * 4 output bytes.
namespace engine {

/// The S3TC variants; the value is the DXT number.
enum class S3TCDecodeFlag { DXT1 = 1, DXT3 = 3, DXT5 = 5 };

/// The ATC variants (RGB, explicit alpha, interpolated alpha).
enum class ATITCDecodeFlag { ATC_RGB = 1, ATC_EXPLICIT_ALPHA = 3, ATC_INTERPOLATED_ALPHA = 5 };

/// Decodes one S3TC level of `width` x `height` pixels into `decoded`.
void s3tcDecode(const std::uint8_t* encoded, std::uint8_t* decoded, int width, int height,
                S3TCDecodeFlag flag);

/// Decodes one ATC level of `width` x `height` pixels into `decoded`.
void atitcDecode(const std::uint8_t* encoded, std::uint8_t* decoded, int width, int height,
                 ATITCDecodeFlag flag);

/// Bytes of a block-compressed level: blockBytes * ceil(width/4) * ceil(height/4); 0 for a
/// non-positive size.
std::int64_t blockCompressedSize(int width, int height, int blockBytes);

}  // namespace engine
