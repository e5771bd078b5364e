#pragma once

#include <vector>

#include "base/Ref.h"

namespace engine {

/// A GL element array buffer of 16- or 32-bit indices. GL thread only.
class IndexBuffer : public Ref {
public:
    enum class IndexType { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    /// A buffer of `indexCount` indices of `type` with GL `usage`; autoreleased, or null when
    /// the count is below 1.
    static IndexBuffer* create(IndexType type, int indexCount, unsigned int usage);

    ~IndexBuffer() override;

    /// Allocates the GL buffer without data; false when the count is below 1.
    bool init(IndexType type, int indexCount, unsigned int usage);

    /// Writes `count` indices from `data` starting at index `begin`, with the same clamping and
    /// failures as VertexBuffer::updateVertices.
    bool updateIndices(const void* data, int count, int begin);

    IndexType getType() const { return _type; }
    /// Bytes per index: 2 or 4.
    int getSizePerIndex() const;
    int getIndexNumber() const { return _indexNumber; }
    int getSize() const { return getSizePerIndex() * _indexNumber; }
    /// The GL buffer name.
    unsigned int getVBO() const { return _vbo; }

    /// Whether new buffers keep a CPU copy of their contents (off by default).
    static void enableShadowCopy(bool enabled);
    static bool isShadowCopyEnabled();
    const std::vector<unsigned char>& getShadowCopy() const { return _shadowCopy; }

private:
    unsigned int _vbo = 0;
    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    int _indexNumber = 0;
    std::vector<unsigned char> _shadowCopy;
    unsigned int _usage = 0;
};

}  // namespace engine
