/*
 * Allocates GL buffers without filling them and later overwrites element ranges, keeping an
 * optional CPU copy in step with the same bytes. Both functions finish with the target bound to 0,
 * so a caller must bind the buffer again before using it.
 */
#include "renderer/GLBufferUpload.h"

#include <cstring>

#include "renderer/GLFunctions.h"

namespace engine::GL {

unsigned int createBufferStorage(unsigned int target, long bytes, unsigned int usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
    glBindBuffer(target, 0);
    return buffer;
}

bool updateBufferRange(unsigned int target, unsigned int buffer,
                       std::vector<unsigned char>& shadowCopy, int elementSize, int capacity,
                       const void* data, int count, int begin)
{
    if (!data || count < 1) return false;
    if (begin < 0) begin = 0;
    if (begin >= capacity) return false;
    // Comparing against the remaining room avoids overflow in begin + count. With capacity 10,
    // begin 8 and count 5, two elements are written.
    if (count > capacity - begin) count = capacity - begin;
    const auto offset = static_cast<std::size_t>(begin) * static_cast<std::size_t>(elementSize);
    const auto bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize);
    if (!shadowCopy.empty()) std::memcpy(shadowCopy.data() + offset, data, bytes);
    glBindBuffer(target, buffer);
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(target, 0);
    return true;
}

}  // namespace engine::GL
