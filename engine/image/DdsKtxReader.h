#pragma once

#include <cstdint>

#include "image/TextureFileLevels.h"

// Readers for the two block-compressed texture files: DDS holding S3TC (DXT1, DXT3, DXT5) and
// KTX holding ATC. Their levels are decoded in software to RGBA8888, all into one buffer. Every
// level's declared size is checked against the bytes present before anything is allocated.
// Stateless; any thread.
namespace engine {

/// Size of a DDS header (with its "DDS " magic) and of a KTX header, in bytes.
constexpr std::int64_t kDdsHeaderSize = 128;
constexpr std::int64_t kKtxHeaderSize = 64;

/// Whether the bytes begin a DDS file ("DDS").
bool isDdsFile(const unsigned char* data, std::int64_t length);
/// Whether the bytes begin a KTX file ("KTX" after the first byte).
bool isKtxFile(const unsigned char* data, std::int64_t length);

/// Reads a DDS file into `out`. A four-character code other than DXT1/3/5 gives transparent
/// levels (logged). False (logged, `out` empty) for sizes beyond the limits or levels the file
/// does not hold.
bool readDdsFile(const unsigned char* data, std::int64_t length, TextureFileLevels* out);

/// Reads a KTX file of ATC levels, each preceded by its 32-bit size, into `out`. A file
/// declaring no levels succeeds with none. False (logged, `out` empty) for another internal
/// format, key-value data past the end, sizes beyond the limits or missing levels.
bool readKtxFile(const unsigned char* data, std::int64_t length, TextureFileLevels* out);

}  // namespace engine
