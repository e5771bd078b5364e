#pragma once

#include "base/Ref.h"

namespace engine {

class IndexBuffer;
class MeshVertexData;

/// One part of a mesh: the index buffer that draws it from its mesh's vertices.
class MeshIndexData : public Ref {
public:
    /// A part drawing `indices` (retained) from `vertexData` (not retained: the vertex data owns
    /// its parts); autoreleased, or null for a null buffer.
    static MeshIndexData* create(IndexBuffer* indices, MeshVertexData* vertexData);

    ~MeshIndexData() override;
    bool init(IndexBuffer* indices, MeshVertexData* vertexData);

    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    /// The vertex data this part belongs to.
    MeshVertexData* getMeshVertexData() const { return _vertexData; }

private:
    IndexBuffer* _indexBuffer = nullptr;     // retained
    MeshVertexData* _vertexData = nullptr;   // weak
};

}  // namespace engine
