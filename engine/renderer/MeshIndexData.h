#pragma once

#include <string>

#include "base/Ref.h"
#include "math/AABB.h"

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
    /// The part's id in its model file ("" when the file names none).
    const std::string& getId() const { return _id; }
    void setId(const std::string& id) { _id = id; }
    /// The part's box in model space (the empty box until set).
    const AABB& getAABB() const { return _aabb; }
    void setAABB(const AABB& box) { _aabb = box; }
    /// The GL primitive drawn (GL_TRIANGLES by default).
    unsigned int getPrimitiveType() const { return _primitiveType; }
    void setPrimitiveType(unsigned int primitive) { _primitiveType = primitive; }

private:
    IndexBuffer* _indexBuffer = nullptr;     // retained
    MeshVertexData* _vertexData = nullptr;   // weak
    AABB _aabb;
    std::string _id;
    unsigned int _primitiveType = 4;  // GL_TRIANGLES
};

}  // namespace engine
