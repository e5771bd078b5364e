/*
 * Holds a mesh part's index buffer by reference and its vertex data by plain pointer.
 */
#include "renderer/MeshIndexData.h"

#include "renderer/IndexBuffer.h"

namespace engine {

MeshIndexData* MeshIndexData::create(IndexBuffer* indices, MeshVertexData* vertexData)
{
    return createAutoreleased<MeshIndexData>(indices, vertexData);
}

MeshIndexData::~MeshIndexData()
{
    safeRelease(_indexBuffer);
}

bool MeshIndexData::init(IndexBuffer* indices, MeshVertexData* vertexData)
{
    if (!indices) return false;
    assignRetained(_indexBuffer, indices);
    // Retaining the owner here would form a cycle that keeps both alive.
    _vertexData = vertexData;
    return true;
}

}  // namespace engine
