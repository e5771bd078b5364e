#pragma once

#include <map>

#include "base/Ref.h"
#include "renderer/VertexStreamAttribute.h"

namespace engine {

class VertexBuffer;

/// A set of vertex streams, one per attribute location, each reading from a vertex buffer.
/// GL thread only.
class VertexData : public Ref {
public:
    /// An empty set; autoreleased.
    static VertexData* create();

    ~VertexData() override;
    bool init() { return true; }

    /// Stores `buffer` (retained) with `attribute` under the attribute's semantic, replacing any
    /// stream there; false for a null buffer.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& attribute);

    /// Removes the stream of `semantic`, if any.
    void removeStream(int semantic);

    /// The attribute of `semantic`'s stream; null when there is none.
    const VertexStreamAttribute* getStreamAttribute(int semantic) const;
    /// The buffer of `semantic`'s stream; null when there is none.
    VertexBuffer* getStreamBuffer(int semantic) const;
    int getVertexStreamCount() const { return static_cast<int>(_streams.size()); }

    /// Enables exactly the streams' attribute arrays and points each at its buffer.
    void use();

private:
    struct Stream {
        VertexBuffer* buffer = nullptr;  // retained
        VertexStreamAttribute attribute;
    };
    std::map<int, Stream> _streams;  // by semantic, ascending
};

}  // namespace engine
