#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class IndexBuffer;
class MeshIndexData;
class VertexBuffer;

/// One attribute of a mesh vertex. Attributes are packed in stream order, so each one's offset
/// is the sum of the byte sizes before it.
struct MeshVertexAttrib {
    int size = 0;                 // component count
    unsigned int type = 0;        // GL component type
    int vertexAttrib = 0;         // semantic: GLProgram::AttribLocation (0 position ... 8 blend index)
    int attribSizeBytes = 0;      // bytes of this attribute in one vertex
};

/// A mesh's vertices: one vertex buffer whose bytes per vertex is the stride of every
/// attribute, the attribute layout, and the index data of the mesh's parts, which it owns.
class MeshVertexData : public Ref {
public:
    /// Vertex data over `buffer` (retained) with `attributes` in stream order; autoreleased,
    /// or null for a null buffer.
    static MeshVertexData* create(VertexBuffer* buffer, std::vector<MeshVertexAttrib> attributes);

    ~MeshVertexData() override;
    bool init(VertexBuffer* buffer, std::vector<MeshVertexAttrib> attributes);

    /// Adds a mesh part drawn with `indices` (retained); returns it (owned by this object), or
    /// null for a null buffer.
    MeshIndexData* addMeshIndexData(IndexBuffer* indices);

    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    int getMeshVertexAttribCount() const { return static_cast<int>(_attributes.size()); }
    /// The attribute at `index` in stream order (index must be below the count).
    const MeshVertexAttrib& getMeshVertexAttrib(int index) const { return _attributes.at(index); }
    int getMeshIndexDataCount() const { return static_cast<int>(_indexData.size()); }
    MeshIndexData* getMeshIndexDataByIndex(int index) const { return _indexData.at(index); }
    /// The first part whose id equals `id`, or null.
    MeshIndexData* getMeshIndexData(const std::string& id) const;
    /// True when an attribute feeds the semantic `attribSlot` (GLProgram::AttribLocation).
    bool hasVertexAttrib(int attribSlot) const;

private:
    VertexBuffer* _vertexBuffer = nullptr;  // retained
    std::vector<MeshVertexAttrib> _attributes;
    std::vector<MeshIndexData*> _indexData;  // retained
};

}  // namespace engine
