/*
 * Draws a range of vertices, indexed when an index buffer was given and in stream order otherwise.
 * The vertex streams are set up before the draw call, and both buffer bindings are cleared after
 * it.
 */
#include "renderer/Primitive.h"

#include <GLES2/gl2.h>

#include <cstdint>

#include "renderer/IndexBuffer.h"
#include "renderer/VertexData.h"

namespace engine {

Primitive* Primitive::create(VertexData* vertices, IndexBuffer* indices, unsigned int type)
{
    return createAutoreleased<Primitive>(vertices, indices, type);
}

bool Primitive::init(VertexData* vertices, IndexBuffer* indices, unsigned int type)
{
    if (!vertices) return false;
    assignRetained(_verts, vertices);
    assignRetained(_indices, indices);
    _type = type;
    return true;
}

Primitive::~Primitive()
{
    safeRelease(_verts);
    safeRelease(_indices);
}

void Primitive::draw()
{
    if (!_verts) return;
    _verts->use();
    if (_indices) {
        const bool wide = _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_UINT_32;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        // GL takes a byte offset here: start 6 with 2-byte indices gives 12. Without indices,
        // start is a vertex number.
        const std::uintptr_t offset = std::uintptr_t(_start) * std::uintptr_t(_indices->getSizePerIndex());
        glDrawElements(_type, _count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(offset));
    } else {
        glDrawArrays(_type, _start, _count);
    }
    // A buffer left bound would make later client-side pointers be read as offsets.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace engine
