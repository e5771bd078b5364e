#pragma once

#include <cstdint>

namespace engine {

/// An owned byte buffer with its size. The bytes come from the C allocator (malloc) and are
/// released with free, so buffers can be handed to and taken from C-style decoders.
class Data {
public:
    /// The shared empty buffer.
    static const Data Null;

    /// An empty buffer.
    Data() = default;
    /// A deep copy of `other`.
    Data(const Data& other);
    /// Takes over the bytes of `other`, which is left empty.
    Data(Data&& other) noexcept;
    /// Frees the bytes.
    ~Data();

    /// Replaces the contents with a deep copy of `other`.
    Data& operator=(const Data& other);
    /// Frees the current bytes and takes over those of `other`, which is left empty.
    Data& operator=(Data&& other) noexcept;

    /// The bytes, or nullptr when empty.
    unsigned char* getBytes() const { return _bytes; }
    /// The number of bytes.
    std::int64_t getSize() const { return _size; }

    /// Frees the old bytes and copies `size` bytes from `bytes`; a size of 0 or less (or a
    /// null source) leaves the buffer empty. The buffer is also left empty when out of memory.
    /// `bytes` may point into this buffer (keeping a part of it, or all of it).
    void copy(const unsigned char* bytes, std::int64_t size);

    /// Adopts a malloc'd buffer without copying. The old bytes are not freed: use it on an
    /// empty buffer (or call clear() first).
    void fastSet(unsigned char* bytes, std::int64_t size);

    /// Frees the bytes and empties the buffer.
    void clear();

    /// Hands the bytes to the caller (who must free them) and empties the buffer; returns
    /// nullptr when empty. `size`, when given, receives the number of bytes.
    unsigned char* takeBuffer(std::int64_t* size = nullptr);

    /// True when there are no bytes (null pointer or size 0).
    bool isNull() const { return _bytes == nullptr || _size == 0; }

private:
    unsigned char* _bytes = nullptr;
    std::int64_t _size = 0;
};

}  // namespace engine
