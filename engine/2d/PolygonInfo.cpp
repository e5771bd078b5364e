/*
 * Manages the vertex and index arrays of a sprite's triangles, which are either heap arrays owned
 * by the object or pointers borrowed from a quad and a shared index table. _isVertsOwner records
 * which, and releaseVertsAndIndices relies on it to decide whether to delete. Assignment, setQuad
 * and adoptTriangles release the old arrays before storing new ones, while copies own their arrays
 * even when the source borrowed them.
 */
#include "2d/PolygonInfo.h"

#include <algorithm>

#include "renderer/VertexTypes.h"

namespace engine {

namespace {
namespace polygon_info {
// Two triangles over a quad's vertices tl, bl, tr, br: (tl, bl, tr) and (br, tr, bl).
unsigned short quadIndices[6] = {0, 1, 2, 3, 2, 1};
}  // namespace polygon_info
}  // namespace

PolygonInfo::PolygonInfo(const PolygonInfo& other)
{
    copyFrom(other);
}

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other)
{
    // On self-assignment the release would empty the source before it could be copied.
    if (this != &other) {
        releaseVertsAndIndices();
        copyFrom(other);
    }
    return *this;
}

PolygonInfo::~PolygonInfo()
{
    releaseVertsAndIndices();
}

void PolygonInfo::copyFrom(const PolygonInfo& other)
{
    filename = other.filename;
    rect = other.rect;
    // A negative count is treated as 0, which leads to a null array below.
    const std::int64_t vertCount = std::max<std::int64_t>(other.triangles.vertCount, 0);
    const std::int64_t indexCount = std::max<std::int64_t>(other.triangles.indexCount, 0);
    triangles.verts = vertCount > 0 ? new V3F_C4B_T2F[std::size_t(vertCount)] : nullptr;
    triangles.indices = indexCount > 0 ? new unsigned short[std::size_t(indexCount)] : nullptr;
    if (vertCount > 0) std::copy_n(other.triangles.verts, vertCount, triangles.verts);
    if (indexCount > 0) std::copy_n(other.triangles.indices, indexCount, triangles.indices);
    triangles.vertCount = vertCount;
    triangles.indexCount = indexCount;
    // A copy of a polygon set by setQuad gets its own 4 vertices and 6 indices, so later changes
    // to that quad do not reach it.
    _isVertsOwner = true;
}

void PolygonInfo::setQuad(V3F_C4B_T2F_Quad* quad)
{
    // Must come before the flag changes: clearing the flag first would leak arrays that were
    // owned.
    releaseVertsAndIndices();
    _isVertsOwner = false;
    // The quad's four vertices are read as one array starting at tl. The quad must outlive this
    // use of it.
    triangles.verts = &quad->tl;
    triangles.vertCount = 4;
    triangles.indices = polygon_info::quadIndices;
    triangles.indexCount = 6;
}

void PolygonInfo::adoptTriangles(V3F_C4B_T2F* verts, std::int64_t vertCount,
                                 unsigned short* indices, std::int64_t indexCount)
{
    // Runs while the flag still describes the old arrays; setting it to true first would delete
    // borrowed ones.
    releaseVertsAndIndices();
    _isVertsOwner = true;
    triangles.verts = verts;
    triangles.vertCount = vertCount;
    triangles.indices = indices;
    triangles.indexCount = indexCount;
}

void PolygonInfo::releaseVertsAndIndices()
{
    if (_isVertsOwner) {
        delete[] triangles.verts;
        delete[] triangles.indices;
    }
    // Clearing the pointers makes a repeated release harmless, since deleting null does nothing.
    triangles = Triangles{};
}

}  // namespace engine
