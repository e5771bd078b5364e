/*
 * Implements the operations on the plain model records: clearing them for reuse, looking entries
 * up, numbering skin bones and checking or ordering loaded data. Bone numbering is the part with
 * shared state: names and rest transforms live in parallel lists, and a bone's index depends on
 * the length of the deforming list. Key sorting and index checks report bad input by returning
 * false and leave the reaction to the caller.
 */
#include "3d/ModelRecords.h"

#include <algorithm>
#include <cmath>

namespace engine {

int MeshData::vertexByteSize() const
{
    int bytes = 0;
    for (const VertexAttribDesc& attribute : attributes) bytes += attribute.byteSize;
    return bytes;
}

void MeshData::reset()
{
    vertices.clear();
    partIndices.clear();
    partIds.clear();
    partAABBs.clear();
    attributes.clear();
    vertexFloatCount = 0;
    partCount = 0;
    attributeCount = 0;
}

const MaterialTextureData* MaterialData::getTextureData(TextureUsage usage) const
{
    for (const MaterialTextureData& texture : textures) {
        // The pointer leads into the vector, so it holds only until the textures are changed.
        if (texture.usage == usage) return &texture;
    }
    return nullptr;
}

const MaterialData* MaterialDatas::getMaterialData(const std::string& id) const
{
    for (const MaterialData& material : materials) {
        if (material.id == id) return &material;
    }
    return nullptr;
}

void ModelData::reset()
{
    bones.clear();
    inverseBindPoses.clear();
}

void NodeData::reset()
{
    id.clear();
    transform = Mat4::IDENTITY;
    modelParts.clear();
    children.clear();
}

void NodeDatas::reset()
{
    skeleton.clear();
    nodes.clear();
}

void SkinBoneData::reset()
{
    deformingBones.clear();
    hierarchyBones.clear();
    inverseBindPoses.clear();
    deformingBoneRests.clear();
    hierarchyBoneRests.clear();
    childBones.clear();
    // Zero is a valid bone index, so -1 marks a missing root.
    rootBone = -1;
}

void SkinBoneData::addDeformingBone(const std::string& name)
{
    // Skipping a known name keeps its first position, so indices handed out earlier still name the
    // same bone.
    if (std::find(deformingBones.begin(), deformingBones.end(), name) == deformingBones.end()) {
        deformingBones.push_back(name);
    }
}

void SkinBoneData::addHierarchyBone(const std::string& name)
{
    // Only the hierarchy list is searched. A name that is in both lists resolves to its deforming
    // entry, because indexOfBone looks there first.
    if (std::find(hierarchyBones.begin(), hierarchyBones.end(), name) == hierarchyBones.end()) {
        hierarchyBones.push_back(name);
    }
}

int SkinBoneData::indexOfDeformingBone(const std::string& name) const
{
    auto found = std::find(deformingBones.begin(), deformingBones.end(), name);
    return found == deformingBones.end() ? -1 : static_cast<int>(found - deformingBones.begin());
}

int SkinBoneData::indexOfBone(const std::string& name) const
{
    const int deforming = indexOfDeformingBone(name);
    if (deforming >= 0) return deforming;
    auto found = std::find(hierarchyBones.begin(), hierarchyBones.end(), name);
    if (found == hierarchyBones.end()) return -1;
    // With 3 deforming bones, the second hierarchy bone has index 3 + 1 = 4. Adding a deforming
    // bone later shifts the hierarchy indices up by one, so deforming bones have to be complete
    // before such indices are stored.
    return static_cast<int>(deformingBones.size() + (found - hierarchyBones.begin()));
}

MaterialData diffuseMaterial(const std::string& filename)
{
    MaterialData material;
    MaterialTextureData texture;
    texture.filename = filename;
    texture.usage = TextureUsage::Diffuse;
    material.textures.push_back(std::move(texture));
    return material;
}

int SkinBoneData::indexOfBoneAdding(const std::string& name)
{
    const int index = indexOfBone(name);
    if (index >= 0) return index;
    hierarchyBones.push_back(name);
    // The rest list grows along with the names, which gives the new bone a default rest and also
    // fills gaps left by addHierarchyBone.
    hierarchyBoneRests.resize(hierarchyBones.size());
    return boneCount() - 1;
}

int SkinBoneData::setBoneRest(const std::string& name, const Mat4& rest)
{
    const int index = indexOfBoneAdding(name);
    const auto deformingCount = static_cast<int>(deformingBones.size());
    if (index < deformingCount) {
        // Names can be added without rests, so the list is grown before it is written by index.
        // With 4 names and no rests, setting bone 2 first makes 4 entries.
        if (deformingBoneRests.size() < deformingBones.size()) deformingBoneRests.resize(deformingBones.size());
        deformingBoneRests[static_cast<std::size_t>(index)] = rest;
    } else {
        hierarchyBoneRests.resize(hierarchyBones.size());
        hierarchyBoneRests[static_cast<std::size_t>(index - deformingCount)] = rest;
    }
    return index;
}

const std::string& SkinBoneData::boneName(int index) const
{
    const auto deformingCount = static_cast<int>(deformingBones.size());
    return index < deformingCount ? deformingBones[static_cast<std::size_t>(index)]
                                  : hierarchyBones[static_cast<std::size_t>(index - deformingCount)];
}

Mat4 SkinBoneData::boneRest(int index) const
{
    const auto deformingCount = static_cast<int>(deformingBones.size());
    const std::vector<Mat4>& rests = index < deformingCount ? deformingBoneRests : hierarchyBoneRests;
    const auto at = static_cast<std::size_t>(index < deformingCount ? index : index - deformingCount);
    // The rest list may be shorter than the name list, which is why the position is checked here.
    return at < rests.size() ? rests[at] : Mat4::IDENTITY;
}

void AnimationClipData::reset()
{
    translationTracks.clear();
    rotationTracks.clear();
    scaleTracks.clear();
    clipLength = 0.0f;
}

namespace {
namespace model_records {

// Shared by the vector and rotation tracks, whose key types differ but both have a time. Tracks
// sorted before a failure stay sorted.
template <typename Tracks>
bool sortTracks(Tracks& tracks)
{
    for (auto& entry : tracks) {
        auto& keys = entry.second;
        for (const auto& key : keys) {
            // NaN compares false with everything, which breaks the ordering std::stable_sort
            // relies on, so it is ruled out before sorting.
            if (std::isnan(key.time)) return false;
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    return true;
}

}  // namespace model_records
}  // namespace

bool AnimationClipData::sortKeys()
{
    // Evaluation stops at the first failing group, leaving later groups in file order.
    return model_records::sortTracks(translationTracks) &&
           model_records::sortTracks(rotationTracks) && model_records::sortTracks(scaleTracks);
}

bool indicesNameVertices(const MeshData& mesh, const std::vector<std::uint16_t>& indices)
{
    const int stride = mesh.vertexByteSize() / 4;
    if (stride <= 0) return indices.empty();
    // The division drops a partial vertex: 20 floats at stride 8 make 2 vertices, so index 2 is
    // rejected.
    const std::size_t vertexCount = mesh.vertices.size() / static_cast<std::size_t>(stride);
    for (std::uint16_t index : indices) {
        if (index >= vertexCount) return false;
    }
    return true;
}

AABB computeIndexedAABB(const std::vector<float>& vertices, int vertexByteSize,
                        const std::vector<std::uint16_t>& indices)
{
    AABB box;
    const std::size_t stride = vertexByteSize > 0 ? static_cast<std::size_t>(vertexByteSize / 4) : 0;
    for (std::uint16_t index : indices) {
        const std::size_t first = static_cast<std::size_t>(index) * stride;
        // Only the three position floats have to be present. At stride 8 with 20 floats, index 2
        // starts at 16 and is used, while index 3 starts at 24 and is skipped.
        if (first + 3 > vertices.size()) continue;
        const Vec3 point(vertices[first], vertices[first + 1], vertices[first + 2]);
        box.updateMinMax(&point, 1);
    }
    return box;
}

}  // namespace engine
