/*
 * Turns a parsed mesh record into buffers the renderer can draw. The attribute list gives the
 * vertex size, the interleaved floats fill one static vertex buffer, and each index list becomes a
 * part attached to the resulting vertex data. A failure on the vertex side ends the work with
 * null, while a part that fails is passed over and the rest still load. Index values are uploaded
 * unchecked; indicesNameVertices is the test for their range.
 */
#include "3d/MeshBuffers.h"

#include "3d/ModelRecords.h"
#include "renderer/IndexBuffer.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/VertexBuffer.h"

namespace engine {

namespace {
namespace mesh_buffers {

constexpr unsigned int kGLStaticDraw = 35044;

std::vector<MeshVertexAttrib> attributesOf(const MeshData& meshData)
{
    std::vector<MeshVertexAttrib> attributes;
    for (const VertexAttribDesc& desc : meshData.attributes) {
        attributes.push_back({desc.componentCount, desc.glType, desc.attribSlot, desc.byteSize});
    }
    return attributes;
}

}  // namespace mesh_buffers
}  // namespace

MeshVertexData* createMeshVertexData(const MeshData& meshData)
{
    // 1. Vertex size and count.
    const int bytesPerVertex = meshData.vertexByteSize();
    // Sizes are in bytes but vertices are stored as floats: 12 + 12 + 8 = 32 bytes make 8 floats,
    // so 50 floats hold 6 whole vertices.
    const int floatsPerVertex = bytesPerVertex / 4;
    if (floatsPerVertex <= 0) return nullptr;
    const auto vertexCount = static_cast<int>(meshData.vertices.size() / static_cast<std::size_t>(floatsPerVertex));

    // 2.-5. The vertex buffer with the layout, filled.
    VertexBuffer* vertexBuffer = VertexBuffer::create(bytesPerVertex, vertexCount, mesh_buffers::kGLStaticDraw);
    if (!vertexBuffer) return nullptr;
    vertexBuffer->updateVertices(meshData.vertices.data(), vertexCount, 0);
    MeshVertexData* vertexData = MeshVertexData::create(vertexBuffer, mesh_buffers::attributesOf(meshData));
    if (!vertexData) return nullptr;

    // 6. One part per index list.
    const bool storedBoxes = meshData.partAABBs.size() == meshData.partIndices.size();
    for (std::size_t i = 0; i < meshData.partIndices.size(); ++i) {
        const std::vector<std::uint16_t>& indices = meshData.partIndices[i];
        IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                       static_cast<int>(indices.size()), mesh_buffers::kGLStaticDraw);
        // Ids and boxes are looked up by i, so they still match their index list after a part has
        // been skipped.
        if (!indexBuffer) continue;
        indexBuffer->updateIndices(indices.data(), static_cast<int>(indices.size()), 0);
        MeshIndexData* part = vertexData->addMeshIndexData(indexBuffer);
        if (!part) continue;
        // A part past the end of partIds gets an empty id.
        part->setId(i < meshData.partIds.size() ? meshData.partIds[i] : std::string());
        part->setAABB(storedBoxes ? meshData.partAABBs[i]
                                  : computeIndexedAABB(meshData.vertices, bytesPerVertex, indices));
    }
    return vertexData;
}

}  // namespace engine
