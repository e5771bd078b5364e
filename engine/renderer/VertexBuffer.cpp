/*
 * Owns a GL array buffer sized once at init and filled later by range updates. A process-wide
 * switch, read only during init, decides whether a buffer also gets a CPU copy, so changing it
 * does not affect existing buffers.
 */
#include "renderer/VertexBuffer.h"

#include "renderer/GLBufferUpload.h"
#include "renderer/GLFunctions.h"

namespace engine {

namespace {
namespace vertex_buffer {

bool s_vertexBufferShadowCopy = false;

}  // namespace vertex_buffer
}  // namespace

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexCount, unsigned int usage)
{
    return createAutoreleased<VertexBuffer>(sizePerVertex, vertexCount, usage);
}

void VertexBuffer::enableShadowCopy(bool enabled)
{
    vertex_buffer::s_vertexBufferShadowCopy = enabled;
}

bool VertexBuffer::isShadowCopyEnabled()
{
    return vertex_buffer::s_vertexBufferShadowCopy;
}

VertexBuffer::~VertexBuffer()
{
    if (_vbo != 0 && glIsBuffer(_vbo)) glDeleteBuffers(1, &_vbo);
}

bool VertexBuffer::init(int sizePerVertex, int vertexCount, unsigned int usage)
{
    if (sizePerVertex <= 0 || vertexCount <= 0) return false;
    _sizePerVertex = sizePerVertex;
    _vertexNumber = vertexCount;
    _usage = usage;
    // Widened before multiplying, so the byte count is not computed in int.
    const auto bytes = static_cast<GLsizeiptr>(sizePerVertex) * vertexCount;
    // Starts zero-filled at the full buffer size: 100 vertices of 24 bytes take 2400 bytes.
    if (vertex_buffer::s_vertexBufferShadowCopy) _shadowCopy.assign(static_cast<std::size_t>(bytes), 0);
    _vbo = GL::createBufferStorage(GL_ARRAY_BUFFER, bytes, usage);
    return true;
}

bool VertexBuffer::updateVertices(const void* data, int count, int begin)
{
    return GL::updateBufferRange(GL_ARRAY_BUFFER, _vbo, _shadowCopy, _sizePerVertex,
                                 _vertexNumber, data, count, begin);
}

}  // namespace engine
