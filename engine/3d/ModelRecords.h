#pragma once

// The plain records a model file is read into (binary and JSON bundles, OBJ files) before the
// model becomes scene objects. They hold no GPU objects and no reference counts.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "math/AABB.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"

namespace engine {

/// One vertex attribute of a mesh.
struct VertexAttribDesc {
    int componentCount = 0;    ///< 3 for a position or normal, 2 for a texture coordinate
    unsigned int glType = 0;   ///< component type as the file states (GL_BYTE ... GL_FLOAT)
    int attribSlot = -1;       ///< 0 position ... 8 blend index; -1 for an unknown name
    int byteSize = 0;          ///< componentCount × 4, whatever glType says
};

/// One mesh: interleaved vertices and one 16-bit triangle index list per part.
struct MeshData {
    std::vector<float> vertices;
    int vertexFloatCount = 0;  ///< the count the file declared (not used for sizing)
    std::vector<std::vector<std::uint16_t>> partIndices;
    std::vector<std::string> partIds;  ///< may be shorter than partIndices
    std::vector<AABB> partAABBs;
    int partCount = 0;
    std::vector<VertexAttribDesc> attributes;
    int attributeCount = 0;

    /// Bytes per vertex: the sum of the attributes' byte sizes.
    int vertexByteSize() const;
    /// Empties every list and zeroes the counts.
    void reset();
};

/// The meshes of a model, owned.
struct MeshDatas {
    std::vector<std::unique_ptr<MeshData>> meshDatas;
    void reset() { meshDatas.clear(); }
};

/// What a material texture is used for.
enum class TextureUsage : std::int32_t {
    Unknown = 0, None, Diffuse, Emissive, Ambient, Specular, Shininess, Normal, Bump,
    Transparency, Reflection
};

/// One texture of a material.
struct MaterialTextureData {
    std::string id;
    std::string filename;  ///< prefixed with the model's directory when the file named one
    TextureUsage usage = TextureUsage::Unknown;
    unsigned int wrapS = 0;  ///< GL_REPEAT, GL_CLAMP_TO_EDGE or 0
    unsigned int wrapT = 0;
};

/// One material: its textures in file order and its id.
struct MaterialData {
    std::vector<MaterialTextureData> textures;
    std::string id;
    /// The first texture used for `usage`, or null.
    const MaterialTextureData* getTextureData(TextureUsage usage) const;
};

/// A material with an empty id and one Diffuse texture (the old layouts' only kind).
MaterialData diffuseMaterial(const std::string& filename);

/// The materials of a model.
struct MaterialDatas {
    std::vector<MaterialData> materials;
    void reset() { materials.clear(); }
    /// The first material whose id equals `id`, or null.
    const MaterialData* getMaterialData(const std::string& id) const;
};

/// One drawable part of a node: which mesh part, which material, which bones skin it.
struct ModelData {
    virtual ~ModelData() = default;
    std::string meshPartId;
    std::string materialId;
    std::vector<std::string> bones;    ///< palette order
    std::vector<Mat4> inverseBindPoses;  ///< one per bone
    /// Empties the bones and their poses (the ids stay).
    virtual void reset();
};

/// One node of a model's node tree; owns its parts and children.
struct NodeData {
    virtual ~NodeData() = default;
    std::string id;
    Mat4 transform;  ///< local transform, identity by default
    std::vector<std::unique_ptr<ModelData>> modelParts;
    std::vector<std::unique_ptr<NodeData>> children;
    /// Empties the id, the parts and the children; transform back to identity.
    virtual void reset();
};

/// The node trees of a model: skeleton roots and ordinary roots.
struct NodeDatas {
    NodeDatas() = default;
    NodeDatas(NodeDatas&&) = default;
    NodeDatas& operator=(NodeDatas&&) = default;
    virtual ~NodeDatas() = default;
    std::vector<std::unique_ptr<NodeData>> skeleton;
    std::vector<std::unique_ptr<NodeData>> nodes;
    void reset();
};

/// The skin as the old layouts store it. Bone indices count deforming bones first, then
/// hierarchy bones.
struct SkinBoneData {
    /// More bones than any real skeleton has: a file that names more is refused.
    static constexpr int kMaxBones = 4096;

    std::vector<std::string> deformingBones;
    std::vector<std::string> hierarchyBones;
    std::vector<Mat4> inverseBindPoses;
    std::vector<Mat4> deformingBoneRests;
    std::vector<Mat4> hierarchyBoneRests;
    std::map<int, std::vector<int>> childBones;
    int rootBone = -1;

    void reset();
    /// Appends the name unless the list holds it already.
    void addDeformingBone(const std::string& name);
    void addHierarchyBone(const std::string& name);
    /// Position in deformingBones, or -1.
    int indexOfDeformingBone(const std::string& name) const;
    /// Deforming index, else deforming count + hierarchy position, else -1.
    int indexOfBone(const std::string& name) const;
    /// The bone's index, adding it as a hierarchy bone with an identity rest when unknown.
    int indexOfBoneAdding(const std::string& name);
    /// Sets a bone's rest transform, adding it as a hierarchy bone when unknown; returns its
    /// index. Keeps one rest per bone whatever order the file names them in.
    int setBoneRest(const std::string& name, const Mat4& rest);
    /// Deforming plus hierarchy bones.
    int boneCount() const { return static_cast<int>(deformingBones.size() + hierarchyBones.size()); }
    /// The name of bone `index` (0 <= index < boneCount()).
    const std::string& boneName(int index) const;
    /// The rest transform of bone `index`; identity when the file gave none.
    Mat4 boneRest(int index) const;
};

/// The key frames of one animation clip; key times are fractions of the clip (0 to 1).
struct AnimationClipData {
    struct VectorKey {
        float time = 0.0f;
        Vec3 value;
    };
    struct RotationKey {
        float time = 0.0f;
        Quaternion value;
    };
    std::map<std::string, std::vector<VectorKey>> translationTracks;
    std::map<std::string, std::vector<RotationKey>> rotationTracks;
    std::map<std::string, std::vector<VectorKey>> scaleTracks;
    float clipLength = 0.0f;

    void reset();
    /// Puts every track's keys in ascending time order (stable, so equal times keep file
    /// order); false when a key time is not a number.
    bool sortKeys();
};

/// True when every index names a whole vertex of `mesh` (false for a mesh without attributes
/// unless there are no indices).
bool indicesNameVertices(const MeshData& mesh, const std::vector<std::uint16_t>& indices);

/// Grows `box` (starting empty) by the position (first three floats) of every indexed vertex;
/// indices whose vertex lies outside `vertices` are skipped.
AABB computeIndexedAABB(const std::vector<float>& vertices, int vertexByteSize,
                        const std::vector<std::uint16_t>& indices);

}  // namespace engine
