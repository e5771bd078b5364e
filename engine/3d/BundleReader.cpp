/*
 * Walks a borrowed byte buffer with one shared cursor. attach() sets the buffer and rewinds, and
 * read() does the copying and advancing that readText() and readMat4() build on. The buffer must
 * outlive its use here, because only its address is kept.
 */
#include "3d/BundleReader.h"

#include <cstring>

#include "math/Mat4.h"

namespace engine {

void BundleReader::attach(const std::uint8_t* buffer, std::int64_t length)
{
    _buffer = buffer;
    _length = length < 0 ? 0 : length;
    _position = 0;
}

std::size_t BundleReader::read(void* destination, std::size_t size, std::size_t count)
{
    if (!_buffer || size == 0 || count == 0 || remaining() <= 0) return 0;
    const std::uint64_t left = static_cast<std::uint64_t>(remaining());
    const std::uint64_t wanted = static_cast<std::uint64_t>(size) * count;
    // Dividing back detects a product that wrapped past 64 bits, before it is compared with the
    // bytes left.
    if (count != 0 && wanted / count != size) return 0;  // size × count overflows
    if (wanted <= left) {
        std::memcpy(destination, _buffer + _position, static_cast<std::size_t>(wanted));
        _position += wanted;
        return count;
    }
    // Short read: with 10 bytes left, three 4-byte items copy all 10 bytes and return 2.
    std::memcpy(destination, _buffer + _position, static_cast<std::size_t>(left));
    _position = static_cast<std::uint64_t>(_length);
    return static_cast<std::size_t>(left / size);
}

bool BundleReader::seek(std::int64_t offset, int origin)
{
    if (!_buffer) return false;
    std::int64_t target = 0;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<std::int64_t>(_position) + offset; break;
    case 2: target = _length + offset; break;
    default: return false;
    }
    // A target equal to the length is allowed and leaves nothing to read.
    if (target < 0 || target > _length) return false;
    _position = static_cast<std::uint64_t>(target);
    return true;
}

std::string BundleReader::readText()
{
    std::uint32_t size = 0;
    if (!read(&size) || size == 0) return {};
    // Checked before allocating, so a corrupt count cannot request a huge string.
    if (static_cast<std::int64_t>(size) > remaining()) return {};
    std::string text(size, '\0');
    if (read(&text[0], 1, size) != size) return {};
    return text;
}

bool BundleReader::readMat4(Mat4* matrix)
{
    return read(matrix->m, sizeof(float), 16) == 16;
}

}  // namespace engine
