/*
 * Ties a vertex buffer and its attribute layout to the parts that draw from it. Parts are created
 * here with a pointer back to this object, and the references held on them and on the buffer are
 * given up in the destructor.
 */
#include "renderer/MeshVertexData.h"

#include <utility>

#include "renderer/IndexBuffer.h"
#include "renderer/MeshIndexData.h"
#include "renderer/VertexBuffer.h"

namespace engine {

MeshVertexData* MeshVertexData::create(VertexBuffer* buffer,
                                       std::vector<MeshVertexAttrib> attributes)
{
    return createAutoreleased<MeshVertexData>(buffer, std::move(attributes));
}

MeshVertexData::~MeshVertexData()
{
    for (MeshIndexData* part : _indexData) part->release();
    safeRelease(_vertexBuffer);
}

bool MeshVertexData::init(VertexBuffer* buffer, std::vector<MeshVertexAttrib> attributes)
{
    if (!buffer) return false;
    assignRetained(_vertexBuffer, buffer);
    _attributes = std::move(attributes);
    return true;
}

MeshIndexData* MeshVertexData::addMeshIndexData(IndexBuffer* indices)
{
    MeshIndexData* part = MeshIndexData::create(indices, this);
    if (!part) return nullptr;
    // The new part is autoreleased, so this reference is what keeps it alive in the list.
    part->retain();
    _indexData.push_back(part);
    return part;
}

// Searches in the order the parts were added, so an empty id finds the first unnamed part.
MeshIndexData* MeshVertexData::getMeshIndexData(const std::string& id) const
{
    for (MeshIndexData* part : _indexData) {
        if (part->getId() == id) return part;
    }
    return nullptr;
}

bool MeshVertexData::hasVertexAttrib(int attribSlot) const
{
    for (const MeshVertexAttrib& attribute : _attributes) {
        if (attribute.vertexAttrib == attribSlot) return true;
    }
    return false;
}

}  // namespace engine
