#pragma once

// Byte helpers for tests that write compressed, Base64-encoded payloads (tile data, embedded
// particle textures): zlib and gzip streams through zlib itself, and Base64 text.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/base64.h"
#include "image/ImageTestFixtures.h"

namespace engine::test {

/// `bytes` deflated into a zlib stream (`gzip` false) or a gzip stream (`gzip` true).
inline std::vector<std::uint8_t> compressBytes(const std::vector<std::uint8_t>& bytes, bool gzip)
{
    if (gzip) return fixtures::gzipWrap(bytes);
    uLongf length = compressBound(uLong(bytes.size()));
    std::vector<std::uint8_t> out(length);
    compress2(out.data(), &length, bytes.data(), uLong(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

/// Base64 text of `bytes`.
inline std::string base64Text(const std::vector<std::uint8_t>& bytes)
{
    char* text = nullptr;
    base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &text);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

/// Little-endian bytes of 32-bit ids.
inline std::vector<std::uint8_t> littleEndianIds(const std::vector<std::uint32_t>& ids)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t id : ids) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(id >> shift));
    }
    return bytes;
}

}  // namespace engine::test
