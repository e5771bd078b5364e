/*
 * Keeps one vertex stream per attribute location and sets them all up for drawing in use. Each
 * stored stream holds a reference to its buffer, given back on replacement, removal or
 * destruction.
 */
#include "renderer/VertexData.h"

#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/VertexBuffer.h"

namespace engine {

VertexData* VertexData::create()
{
    return createAutoreleased<VertexData>();
}

VertexData::~VertexData()
{
    for (auto& entry : _streams) entry.second.buffer->release();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& attribute)
{
    // Checked before the map lookup, which would otherwise insert an entry with a null buffer that
    // use and the destructor would dereference.
    if (!buffer) return false;
    Stream& stream = _streams[attribute.semantic];
    assignRetained(stream.buffer, buffer);
    stream.attribute = attribute;
    return true;
}

void VertexData::removeStream(int semantic)
{
    auto found = _streams.find(semantic);
    if (found == _streams.end()) return;
    found->second.buffer->release();
    _streams.erase(found);
}

const VertexStreamAttribute* VertexData::getStreamAttribute(int semantic) const
{
    auto found = _streams.find(semantic);
    return found != _streams.end() ? &found->second.attribute : nullptr;
}

VertexBuffer* VertexData::getStreamBuffer(int semantic) const
{
    auto found = _streams.find(semantic);
    return found != _streams.end() ? found->second.buffer : nullptr;
}

void VertexData::use()
{
    std::uint32_t flags = 0;
    // Semantics 0, 1 and 3, for example, give the mask 0xB.
    for (const auto& entry : _streams) flags |= 1u << (entry.first % 32);
    GL::enableVertexAttribs(flags);

    // Skips repeated binds for neighbouring streams that share a buffer: in semantic order,
    // buffers A, A, B cost two binds, while A, B, A cost three.
    GLuint lastBuffer = 0;
    for (const auto& entry : _streams) {
        const Stream& stream = entry.second;
        const GLuint buffer = stream.buffer->getVBO();
        if (buffer != lastBuffer) {
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            lastBuffer = buffer;
        }
        const VertexStreamAttribute& attribute = stream.attribute;
        glVertexAttribPointer(static_cast<GLuint>(attribute.semantic), attribute.size,
                              attribute.type, attribute.normalize ? GL_TRUE : GL_FALSE,
                              stream.buffer->getSizePerVertex(),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute.offset)));
    }
}

}  // namespace engine
