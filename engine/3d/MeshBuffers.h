#pragma once

namespace engine {

class MeshVertexData;
struct MeshData;

/// Uploads one mesh record: a vertex buffer of its whole vertices (a trailing partial vertex
/// is left out), its attribute layout, and one part (id, box, 16-bit index buffer) per index
/// list. The box is the stored one when the record has one per list, else computed. Parts
/// without indices are left out. Autoreleased; null when the record has no whole vertex.
MeshVertexData* createMeshVertexData(const MeshData& meshData);

}  // namespace engine
