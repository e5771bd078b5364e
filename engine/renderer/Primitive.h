#pragma once

#include "base/Ref.h"

namespace engine {

class IndexBuffer;
class VertexData;

/// A range of vertices (optionally through an index buffer) drawn as one GL primitive type.
class Primitive : public Ref {
public:
    /// A primitive over `vertices` (retained) with optional `indices` (retained) and a GL
    /// primitive type, autoreleased; null when there is no vertex data.
    static Primitive* create(VertexData* vertices, IndexBuffer* indices, unsigned int type);

    ~Primitive() override;
    bool init(VertexData* vertices, IndexBuffer* indices, unsigned int type);

    /// Sets up the vertex streams and draws count elements from start; nothing without vertices.
    void draw();

    void setStart(int start) { _start = start; }
    void setCount(int count) { _count = count; }
    int getStart() const { return _start; }
    int getCount() const { return _count; }
    unsigned int getType() const { return _type; }
    VertexData* getVertexData() const { return _verts; }
    IndexBuffer* getIndexData() const { return _indices; }

private:
    VertexData* _verts = nullptr;
    IndexBuffer* _indices = nullptr;
    int _start = 0;
    int _count = 0;
    unsigned int _type = 0;
};

}  // namespace engine
