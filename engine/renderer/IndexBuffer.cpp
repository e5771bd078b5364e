/*
 * Creates, fills and deletes a GL index buffer: init fixes the index size and allocates storage,
 * and updateIndices hands that size and the capacity to the shared upload helper with each range.
 */
#include "renderer/IndexBuffer.h"

#include "renderer/GLBufferUpload.h"
#include "renderer/GLFunctions.h"

namespace engine {

namespace {
namespace index_buffer {

// init looks at this once per buffer, so switching it leaves existing buffers as they are.
bool s_indexBufferShadowCopy = false;

}  // namespace index_buffer
}  // namespace

IndexBuffer* IndexBuffer::create(IndexType type, int indexCount, unsigned int usage)
{
    return createAutoreleased<IndexBuffer>(type, indexCount, usage);
}

void IndexBuffer::enableShadowCopy(bool enabled)
{
    index_buffer::s_indexBufferShadowCopy = enabled;
}

bool IndexBuffer::isShadowCopyEnabled()
{
    return index_buffer::s_indexBufferShadowCopy;
}

IndexBuffer::~IndexBuffer()
{
    // Skipped for a name that GL does not currently know as a buffer.
    if (_vbo != 0 && glIsBuffer(_vbo)) glDeleteBuffers(1, &_vbo);
}

int IndexBuffer::getSizePerIndex() const
{
    return _type == IndexType::INDEX_TYPE_UINT_32 ? 4 : 2;
}

bool IndexBuffer::init(IndexType type, int indexCount, unsigned int usage)
{
    if (indexCount < 1) return false;
    _type = type;
    _indexNumber = indexCount;
    _usage = usage;
    // Widened before multiplying; 1000 indices of 32 bits take 4 * 1000 = 4000 bytes.
    const auto bytes = static_cast<GLsizeiptr>(getSizePerIndex()) * indexCount;
    if (index_buffer::s_indexBufferShadowCopy) _shadowCopy.assign(static_cast<std::size_t>(bytes), 0);
    _vbo = GL::createBufferStorage(GL_ELEMENT_ARRAY_BUFFER, bytes, usage);
    return true;
}

bool IndexBuffer::updateIndices(const void* data, int count, int begin)
{
    return GL::updateBufferRange(GL_ELEMENT_ARRAY_BUFFER, _vbo, _shadowCopy, getSizePerIndex(),
                                 _indexNumber, data, count, begin);
}

}  // namespace engine
