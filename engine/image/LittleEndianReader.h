#pragma once

#include <cstdint>

// Reads little-endian fields of a binary file header one after another, so that a header
// becomes a struct of named fields instead of reads at raw offsets. Reads past the end give 0
// and clear ok(); readers check the header length first and ok() after.
namespace engine {

class LittleEndianReader {
public:
    LittleEndianReader(const unsigned char* data, std::int64_t length) : _data(data), _length(length) {}

    /// The next 32-bit field; 0 past the end.
    std::uint32_t u32()
    {
        if (!take(4)) return 0;
        const unsigned char* p = _data + _position - 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    /// The next 64-bit field; 0 past the end.
    std::uint64_t u64()
    {
        const std::uint64_t low = u32();
        return low | (std::uint64_t(u32()) << 32);
    }
    /// Copies the next `count` bytes into `out`; zeros past the end.
    void bytes(unsigned char* out, int count)
    {
        const bool present = take(count);
        for (int i = 0; i < count; ++i) out[i] = present ? _data[_position - count + i] : 0;
    }
    /// Passes over `count` bytes.
    void skip(int count) { take(count); }
    /// Whether every read so far was inside the data.
    bool ok() const { return _ok; }

private:
    bool take(int count)
    {
        if (!_ok || count < 0 || _length - _position < count) {
            _ok = false;
            return false;
        }
        _position += count;
        return true;
    }

    const unsigned char* _data;
    std::int64_t _length;
    std::int64_t _position = 0;
    bool _ok = true;
};

/// A four-character code as the 32-bit little-endian value a header stores.
constexpr std::uint32_t fourCharacterCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) | (std::uint32_t(std::uint8_t(code[1])) << 8) |
           (std::uint32_t(std::uint8_t(code[2])) << 16) | (std::uint32_t(std::uint8_t(code[3])) << 24);
}

}  // namespace engine
