/*
 * Manages a malloc'd block and its size, with null and 0 as the empty state. Copies go through
 * copy(), moves exchange the pointer out of the source so that just one object frees it, and
 * clear() does the freeing.
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other)
{
    // The member initialisers have already set null and 0, so the clear() inside copy() frees
    // nothing here.
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0))
{
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, std::int64_t size)
{
    // The source may lie within this buffer's own bytes: they are freed only after the copy.
    unsigned char* fresh = nullptr;
    if (size > 0 && bytes != nullptr) {
        fresh = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
        if (fresh) std::memcpy(fresh, bytes, static_cast<std::size_t>(size));
    }
    clear();
    // `fresh` is null for an empty source as well as for a failed malloc; either way the old bytes
    // are already gone.
    if (!fresh) return;
    _bytes = fresh;
    _size = size;
}

void Data::fastSet(unsigned char* bytes, std::int64_t size)
{
    _bytes = bytes;
    _size = size;
}

void Data::clear()
{
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

unsigned char* Data::takeBuffer(std::int64_t* size)
{
    if (size) *size = _size;
    _size = 0;
    return std::exchange(_bytes, nullptr);
}

}  // namespace engine
