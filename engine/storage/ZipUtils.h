#pragma once

#include <cstddef>
#include <vector>
#include <sys/types.h>

namespace engine {

class Data;
struct ContentKey;

/// Inflating zlib and gzip data held in memory, and unpacking the CCZ container: a 16-byte
/// big-endian header ("CCZ!" plain or "CCZp" enciphered, compression type 0, version,
/// reserved, uncompressed length) in front of a zlib stream.
///
/// Output never grows beyond the inflate limit (256 MiB unless changed): a declared or actual
/// uncompressed size above it is refused, not allocated. A stream's output is held in a buffer
/// that doubles up to 4 MiB; a longer stream is first measured with a 64 KiB scratch buffer,
/// so an oversized one is refused while holding no more than about 4 MiB, and a large one is
/// given its exact size (at the cost of inflating its rest twice). Enciphered containers are refused
/// until the content key has been set. Output buffers come from malloc; the caller frees them.
class ZipUtils {
public:
    /// The default inflate limit: 256 MiB.
    static constexpr std::size_t kDefaultInflateLimit = std::size_t(256) << 20;
    /// The first output buffer size of inflateMemory: 256 KiB.
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;

    /// Inflates zlib or gzip data (the header is detected) into a new buffer stored in `out`,
    /// starting with `outLengthHint` bytes (at most 4 MiB) and doubling; returns the inflated length, or 0 with
    /// `out` null when the data is corrupt, truncated or larger than the limit (logged).
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                         unsigned char** out, ssize_t outLengthHint);
    /// inflateMemoryWithHint with a first buffer of 256 KiB.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);

    /// At least 16 bytes beginning with "CCZ!" or "CCZp".
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t len);
    /// At least 2 bytes beginning with 0x1F 0x8B.
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t len);

    /// Unpacks a CCZ container into a new buffer stored in `out`; returns the uncompressed
    /// length, or -1 with `out` null (logged) when the header is refused, the key is not set,
    /// the declared length is above the limit or the stream is corrupt or does not yield
    /// exactly the declared length. `buffer` is never modified (an enciphered container is
    /// deciphered in a copy).
    static int inflateCCZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out);
    /// The same for a container the caller hands over: an enciphered one is deciphered in
    /// place, without a copy. `container` is empty afterwards.
    static int inflateCCZBuffer(Data&& container, unsigned char** out);

    /// Packs `length` bytes into a CCZ container ("CCZ!", or "CCZp" enciphered with `key`) that
    /// inflateCCZBuffer reads back; empty when the input is empty or zlib fails.
    static std::vector<unsigned char> packCCZBuffer(const unsigned char* bytes, std::size_t length,
                                                    const ContentKey* key);
    /// Sets key part `index` (0 to 3; others are refused, logged). A changed value invalidates
    /// the cached key stream. Enciphered containers are read once all four parts are set.
    static void setPvrEncryptionKeyPart(int index, unsigned int value);
    /// Sets all four key parts.
    static void setContentKey(const ContentKey& key);
    /// Whether all four key parts have been set.
    static bool isContentKeySet();
    /// Forgets the key parts (all unset and 0), as at start-up.
    static void resetContentKey();

    /// Sets the largest number of bytes any inflate may produce (at least 1).
    static void setInflateLimit(std::size_t bytes);
    /// The largest number of bytes any inflate may produce.
    static std::size_t getInflateLimit();
};

}  // namespace engine
