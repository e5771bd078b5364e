#pragma once

#include <cstdint>

// Software decoder for PVRTC version 1 (2 and 4 bits per pixel), for GPUs that cannot sample it.
// Stateless; any thread.
namespace engine {

/// Bytes of a PVRTC level: 8 per block, blocks of 8x4 (two-bit) or 4x4 pixels, at least 2x2
/// blocks. 0 for a size the decoder cannot address (see pvrtcDecompress).
std::uint64_t pvrtcEncodedSize(int width, int height, bool twoBitMode);

/// Decodes a `width` x `height` PVRTC level into `decoded` (width * height * 4 RGBA bytes); the
/// input holds pvrtcEncodedSize bytes. Blocks are addressed in Morton order, which needs power
/// of two sizes: false (and nothing written) when width or height is not a positive power of two.
bool pvrtcDecompress(const std::uint8_t* encoded, int width, int height, std::uint8_t* decoded,
                     bool twoBitMode);

}  // namespace engine
