#pragma once

#include <cstdint>
#include <string>

#include "math/Rect.h"
#include "renderer/TrianglesCommand.h"

namespace engine {

struct V3F_C4B_T2F;
struct V3F_C4B_T2F_Quad;

/// The textured triangles a sprite draws: the source rectangle, the texture file they came
/// from, and vertex and 16-bit index arrays that this object may or may not own.
class PolygonInfo {
public:
    /// Vertex and index arrays with their counts, as the triangles command draws them.
    using Triangles = TrianglesCommand::Triangles;

    /// An empty polygon: no arrays, counts 0, owning (nothing yet).
    PolygonInfo() = default;
    /// A deep copy that owns its arrays.
    PolygonInfo(const PolygonInfo& other);
    /// Releases its arrays and takes a deep copy of `other`'s; nothing for self-assignment.
    PolygonInfo& operator=(const PolygonInfo& other);
    /// Frees owned arrays.
    ~PolygonInfo();

    /// Points at the four vertices of `quad` and the shared index table 0,1,2,3,2,1 (not owned).
    void setQuad(V3F_C4B_T2F_Quad* quad);
    /// Takes ownership of `verts` and `indices` (allocated with new[]), releasing owned arrays.
    void adoptTriangles(V3F_C4B_T2F* verts, std::int64_t vertCount, unsigned short* indices,
                        std::int64_t indexCount);
    /// Frees both arrays when owned; forgets them in any case.
    void releaseVertsAndIndices();

    /// Number of vertices.
    std::int64_t getVertCount() const { return triangles.vertCount; }
    /// Whether the arrays belong to this object.
    bool isVertsOwner() const { return _isVertsOwner; }

    Rect rect;
    std::string filename;
    Triangles triangles;

private:
    void copyFrom(const PolygonInfo& other);

    bool _isVertsOwner = true;
};

}  // namespace engine
