#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"

namespace engine {

class Mat4;

/// A little-endian cursor over the bytes of a binary model bundle (not owned). Every read and
/// seek stays inside the buffer: nothing reads or moves past its end.
class BundleReader : public Ref {
public:
    BundleReader() = default;

    /// Reads from `buffer` of `length` bytes, starting at 0.
    void attach(const std::uint8_t* buffer, std::int64_t length);

    /// Copies up to `count` items of `size` bytes; returns the number of whole items copied.
    /// Bytes of a trailing partial item are consumed but not counted, so a short read is
    /// always seen as one.
    std::size_t read(void* destination, std::size_t size, std::size_t count);
    /// Reads one value; false (position at the end) when fewer bytes than it are left.
    template <typename T>
    bool read(T* value) { return read(value, sizeof(T), 1) == 1; }

    /// Moves to `offset` from the start (origin 0), the current position (1) or the end (2);
    /// false, position unchanged, for another origin, no buffer, or a target outside the buffer.
    bool seek(std::int64_t offset, int origin);

    /// A uint32 byte count then that many bytes; "" when the count cannot be read, is 0 or
    /// exceeds the bytes left (only the count is consumed then).
    std::string readText();
    /// 16 floats in column-major order; false unless all were read.
    bool readMat4(Mat4* matrix);

    /// Bytes left after the position.
    std::int64_t remaining() const { return _length - static_cast<std::int64_t>(_position); }
    std::uint64_t tell() const { return _position; }
    std::int64_t length() const { return _length; }

private:
    std::uint64_t _position = 0;
    std::int64_t _length = 0;
    const std::uint8_t* _buffer = nullptr;
};

}  // namespace engine
