#pragma once

#include <cstdint>

// The ETC1 block decoder (8 bytes per 4x4 block, RGB) and the PKM header that wraps ETC1 files.
// Stateless; any thread.
namespace engine {

/// Size of a PKM header in bytes.
constexpr int kPkmHeaderSize = 16;

/// Decodes one 8-byte block into 48 bytes: 4x4 RGB888 pixels, row by row.
void etc1DecodeBlock(const std::uint8_t* block, std::uint8_t* decoded);

/// Decodes a whole image stored as blocks over the size padded to multiples of 4. Writes
/// `pixelSize` bytes per pixel (3: RGB888, 2: little-endian RGB565) with `stride` bytes per
/// output row; partial blocks are clipped. Returns 0, or -1 for another pixel size.
int etc1DecodeImage(const std::uint8_t* encoded, std::uint8_t* decoded, std::uint32_t width,
                    std::uint32_t height, std::uint32_t pixelSize, std::uint32_t stride);

/// Bytes of ETC1 data for an image of this size (8 per 4x4 block, padded).
std::uint64_t etc1EncodedSize(std::uint32_t width, std::uint32_t height);

/// True when the 16 header bytes read "PKM 10", format 0, and each padded size is at least the
/// real size and exceeds it by less than 4.
bool etc1PkmIsValid(const std::uint8_t* header);

/// The real width stored in a PKM header.
std::uint32_t etc1PkmGetWidth(const std::uint8_t* header);

/// The real height stored in a PKM header.
std::uint32_t etc1PkmGetHeight(const std::uint8_t* header);

}  // namespace engine
