#pragma once

#include <vector>

#include "base/Ref.h"

namespace engine {

/// A GL array buffer of fixed-size vertices. GL thread only.
class VertexBuffer : public Ref {
public:
    /// A buffer of `vertexCount` vertices of `sizePerVertex` bytes with GL `usage` (for instance
    /// GL_STATIC_DRAW); autoreleased, or null when either size is 0.
    static VertexBuffer* create(int sizePerVertex, int vertexCount, unsigned int usage);

    ~VertexBuffer() override;

    /// Allocates the GL buffer without data; false when either size is not positive.
    bool init(int sizePerVertex, int vertexCount, unsigned int usage);

    /// Writes `count` vertices from `data` starting at vertex `begin` (negative begins become 0,
    /// writes are cut at the end); false for null data, a count below 1 or a begin at or past
    /// the end (nothing is written then).
    bool updateVertices(const void* data, int count, int begin);

    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }
    int getSize() const { return _sizePerVertex * _vertexNumber; }
    unsigned int getUsage() const { return _usage; }
    /// The GL buffer name.
    unsigned int getVBO() const { return _vbo; }

    /// Whether new buffers keep a CPU copy of their contents (off by default).
    static void enableShadowCopy(bool enabled);
    static bool isShadowCopyEnabled();
    /// The CPU copy; empty unless shadow copies were enabled when the buffer was created.
    const std::vector<unsigned char>& getShadowCopy() const { return _shadowCopy; }

private:
    unsigned int _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
    std::vector<unsigned char> _shadowCopy;
    unsigned int _usage = 0;
};

}  // namespace engine
