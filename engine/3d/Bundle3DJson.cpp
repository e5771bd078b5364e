// The JSON (".c3t") readers of Bundle3D.
#include "3d/Bundle3D.h"

#include <rapidjson/document.h>

#include <limits>

namespace engine {

// Turns the text of a JSON model file into plain mesh, material, skin, node and clip records.
// loadJson parses the bytes once into a JsonTree and sets _version; the loading methods after it
// read that shared tree without testing _json, so loadJson must have succeeded first. Each of them
// looks up a top-level list, reads its entries, mostly through the bundle_json helpers, and adds
// the results to the caller's record. The lookups turn a missing or wrongly typed value into null,
// an empty string or zero, and the code that asked decides whether that is a failure.
struct Bundle3D::JsonTree {
    std::vector<char> text;  // the parsed text lives as long as the document (in-place parse)
    rapidjson::Document document;
};

namespace {
namespace bundle_json {

using Value = rapidjson::Value;

constexpr int kMaxComponents = 16;
// Bounds the recursion of readNode and readSkinHierarchy, so deep nesting cannot exhaust the stack
// there. Roots are depth 0, so depth 128 is still read and 129 is refused.
constexpr int kMaxNodeDepth = 128;

// The result points into the document and lives no longer than it. Null covers both a missing
// member and an `object` of another kind, so callers can pass unchecked array entries.
const Value* member(const Value& object, const char* name)
{
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

const Value* arrayMember(const Value& object, const char* name)
{
    const Value* value = member(object, name);
    return value && value->IsArray() ? value : nullptr;
}

std::string stringMember(const Value& object, const char* name)
{
    const Value* value = member(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

// Non-numbers become 0 instead of failing, so a bad entry in a vertex list keeps its place and the
// later values do not shift.
float floatOf(const Value& value) { return value.IsNumber() ? static_cast<float>(value.GetDouble()) : 0.0f; }

float floatMember(const Value& object, const char* name)
{
    const Value* value = member(object, name);
    return value ? floatOf(*value) : 0.0f;
}

// A matrix from up to 16 numbers; the rest stays identity.
Mat4 matrixMember(const Value& object, const char* name)
{
    Mat4 matrix;
    const Value* values = arrayMember(object, name);
    if (!values) return matrix;
    for (rapidjson::SizeType i = 0; i < values->Size() && i < 16; ++i) matrix.m[i] = floatOf((*values)[i]);
    return matrix;
}

// Fills exactly `count` floats, so `out` must hold that many: with count 3, [1, 2] gives 1, 2, 0,
// and extra elements are ignored. Without an array it returns false and leaves `out` untouched.
bool readVector(const Value& object, const char* name, float* out, rapidjson::SizeType count)
{
    const Value* values = arrayMember(object, name);
    if (!values) return false;
    for (rapidjson::SizeType i = 0; i < count; ++i) out[i] = i < values->Size() ? floatOf((*values)[i]) : 0.0f;
    return true;
}

// The "attributes" array is required, though it may be empty. Unknown names are kept as type 0 or
// slot -1; only a bad size fails. Each component counts as 4 bytes, so size 3 gives 12.
bool readAttributes(const Value& meshObject, MeshData& mesh)
{
    const Value* attributes = arrayMember(meshObject, "attributes");
    if (!attributes) return false;
    for (const Value& entry : attributes->GetArray()) {
        const Value* size = member(entry, "size");
        if (!size || !size->IsInt() || size->GetInt() <= 0 || size->GetInt() > kMaxComponents) return false;
        VertexAttribDesc attribute;
        attribute.componentCount = size->GetInt();
        attribute.byteSize = attribute.componentCount * 4;
        attribute.glType = Bundle3D::glTypeFromName(stringMember(entry, "type"));
        attribute.attribSlot = Bundle3D::vertexAttribFromName(stringMember(entry, "attribute"));
        mesh.attributes.push_back(attribute);
    }
    mesh.attributeCount = static_cast<int>(attributes->Size());
    return true;
}

// No "indices" array means no indices, not an error. Values outside 0 to 65535 fail, because the
// cast to 16 bits would wrap them: 65536 would become 0.
bool readIndices(const Value& part, std::vector<std::uint16_t>& indices)
{
    const Value* values = arrayMember(part, "indices");
    if (!values) return true;
    for (const Value& value : values->GetArray()) {
        if (!value.IsInt() || value.GetInt() < 0 || value.GetInt() > 0xFFFF) return false;
        indices.push_back(static_cast<std::uint16_t>(value.GetInt()));
    }
    return true;
}


// Attributes and vertices must be read before the parts, because the index check and the computed
// boxes work on the mesh as filled so far.
bool readMesh(const Value& meshObject, MeshData& mesh)
{
    if (!readAttributes(meshObject, mesh)) return false;
    if (const Value* vertices = arrayMember(meshObject, "vertices")) {
        mesh.vertices.reserve(vertices->Size());
        for (const Value& value : vertices->GetArray()) mesh.vertices.push_back(floatOf(value));
    }
    mesh.vertexFloatCount = static_cast<int>(mesh.vertices.size());
    // Only the presence of the mesh's own "aabb" counts, not its value; without it, boxes given by
    // the parts are ignored and computed instead.
    const bool meshHasBox = member(meshObject, "aabb") != nullptr;
    const Value* parts = arrayMember(meshObject, "parts");
    if (!parts) return true;
    for (const Value& part : parts->GetArray()) {
        mesh.partIds.push_back(stringMember(part, "id"));
        std::vector<std::uint16_t> indices;
        if (!readIndices(part, indices) || !indicesNameVertices(mesh, indices)) return false;
        const Value* box = arrayMember(part, "aabb");
        // Six numbers are the two corners: [0, 0, 0, 1, 2, 3] gives (0, 0, 0) and (1, 2, 3). Any
        // other length falls back to a computed box.
        if (meshHasBox && box && box->Size() == 6) {
            float v[6];
            readVector(part, "aabb", v, 6);
            mesh.partAABBs.emplace_back(Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]));
        } else {
            mesh.partAABBs.push_back(computeIndexedAABB(mesh.vertices, mesh.vertexByteSize(), indices));
        }
        mesh.partIndices.push_back(std::move(indices));
        mesh.partCount = static_cast<int>(mesh.partIndices.size());
    }
    return true;
}

// A non-negative integer member no larger than `limit`; a missing member reads as 0.
bool sizeMember(const Value& object, const char* name, std::size_t limit, std::size_t* size)
{
    const Value* value = member(object, name);
    *size = 0;
    if (!value) return true;
    if (!value->IsUint() || value->GetUint() > limit) return false;
    *size = value->GetUint();
    return true;
}

// The one mesh of the old layout: its "body" declares the vertex and index counts, and the
// lists are written from the start (the rest stays 0). Counts beyond the size of the file's
// text cannot be real and are refused.
bool readOldMesh(const Value& meshObject, MeshData& mesh, std::size_t textSize)
{
    if (!readAttributes(meshObject, mesh)) return false;
    const Value* body = arrayMember(meshObject, "body");
    if (!body || body->Empty() || !(*body)[0].IsObject()) return false;
    const Value& first = (*body)[0];
    std::size_t vertexSize = 0;
    std::size_t indexCount = 0;
    if (!sizeMember(first, "vertexsize", textSize, &vertexSize) ||
        !sizeMember(first, "indexnum", textSize, &indexCount)) {
        return false;
    }
    mesh.vertices.assign(vertexSize, 0.0f);
    mesh.vertexFloatCount = static_cast<int>(vertexSize);
    if (const Value* vertices = arrayMember(first, "vertices")) {
        // More values than declared would be written past the end of the vector.
        if (vertices->Size() > vertexSize) return false;
        for (rapidjson::SizeType i = 0; i < vertices->Size(); ++i) mesh.vertices[i] = floatOf((*vertices)[i]);
    }
    std::vector<std::uint16_t> indices;
    if (!readIndices(first, indices) || indices.size() > indexCount) return false;
    // Pads with index 0 up to the declared count: "indexnum" 6 with indices 0, 1, 2 gives 0, 1, 2,
    // 0, 0, 0. The check comes afterwards so that it covers the padding too.
    indices.resize(indexCount);
    if (!indicesNameVertices(mesh, indices)) return false;
    mesh.partAABBs.push_back(computeIndexedAABB(mesh.vertices, mesh.vertexByteSize(), indices));
    mesh.partIndices.push_back(std::move(indices));
    mesh.partCount = 1;
    return true;
}

// One node of the skin's bone hierarchy and, depth first, its children: each gives its bone's
// rest transform ("tansform") and is listed under its parent.
bool readSkinHierarchy(const Value& object, SkinBoneData& skin, int depth)
{
    // The bone limit is tested again in each call, because the calls add bones as they descend.
    // One bad descendant fails the whole hierarchy, unlike readNode, which drops just that branch.
    if (!object.IsObject() || depth > kMaxNodeDepth || skin.boneCount() > SkinBoneData::kMaxBones) return false;
    // The key must be spelled exactly this way to match; otherwise matrixMember would return the
    // identity and no error would show.
    const int bone = skin.setBoneRest(stringMember(object, "id"), matrixMember(object, "tansform"));
    if (skin.rootBone < 0) skin.rootBone = bone;
    const Value* children = arrayMember(object, "children");
    if (!children) return true;
    for (const Value& child : children->GetArray()) {
        skin.childBones[bone].push_back(skin.indexOfBoneAdding(stringMember(child, "id")));
        if (!readSkinHierarchy(child, skin, depth + 1)) return false;
    }
    return true;
}

// Null means that this node is unusable. `singleRoot` and `oldVersion` are passed down unchanged
// and hold for the whole tree, while `skinned` is worked out for each node alone.
std::unique_ptr<NodeData> readNode(const Value& object, bool singleRoot, bool oldVersion, int depth)
{
    if (!object.IsObject() || depth > kMaxNodeDepth) return nullptr;
    auto node = std::make_unique<NodeData>();
    node->id = stringMember(object, "id");
    bool skinned = false;
    if (const Value* parts = arrayMember(object, "parts")) {
        for (const Value& partObject : parts->GetArray()) {
            auto part = std::make_unique<ModelData>();
            part->meshPartId = stringMember(partObject, "meshpartid");
            part->materialId = stringMember(partObject, "materialid");
            // A part without either id costs the whole node and its children, not just the part.
            if (part->meshPartId.empty() || part->materialId.empty()) return nullptr;
            if (const Value* bones = arrayMember(partObject, "bones")) {
                for (const Value& bone : bones->GetArray()) {
                    const Value* name = member(bone, "node");
                    if (!name || !name->IsString()) return nullptr;
                    // bones and inverseBindPoses grow together, so entry i of one belongs to entry
                    // i of the other; a bone without a "transform" gets the identity.
                    part->bones.emplace_back(name->GetString(), name->GetStringLength());
                    part->inverseBindPoses.push_back(matrixMember(bone, "transform"));
                }
                if (!bones->Empty()) skinned = true;
            }
            node->modelParts.push_back(std::move(part));
        }
    }
    // Old versions ignore the file's matrix for skinned nodes and for all nodes of a single-root
    // file. A "0.5" file with one root thus gets identity throughout, while "0.7" keeps its
    // matrices.
    node->transform = oldVersion && (skinned || singleRoot) ? Mat4::IDENTITY
                                                            : matrixMember(object, "transform");
    if (const Value* children = arrayMember(object, "children")) {
        for (const Value& childObject : children->GetArray()) {
            if (auto child = readNode(childObject, singleRoot, oldVersion, depth + 1)) {
                node->children.push_back(std::move(child));
            }
        }
    }
    return node;
}

// Indexing creates the three tracks even if no key fills them. Each channel is added separately,
// so a key with only a "rotation" extends just that track and their lengths may differ. A bone
// listed twice has both lists appended.
void readKeyframes(const Value& keyframes, const std::string& bone, AnimationClipData* data)
{
    auto& translations = data->translationTracks[bone];
    auto& rotations = data->rotationTracks[bone];
    auto& scales = data->scaleTracks[bone];
    translations.reserve(keyframes.Size());
    rotations.reserve(keyframes.Size());
    scales.reserve(keyframes.Size());
    for (const Value& key : keyframes.GetArray()) {
        const float time = floatMember(key, "keytime");
        float v[4];
        if (readVector(key, "translation", v, 3)) translations.push_back({time, Vec3(v[0], v[1], v[2])});
        if (readVector(key, "rotation", v, 4)) rotations.push_back({time, Quaternion(v[0], v[1], v[2], v[3])});
        if (readVector(key, "scale", v, 3)) scales.push_back({time, Vec3(v[0], v[1], v[2])});
    }
}

}  // namespace bundle_json
}  // namespace

// Defined here because JsonTree is complete only in this file, and the unique_ptr member needs the
// full type to delete it.
Bundle3D::Bundle3D() = default;
Bundle3D::~Bundle3D() = default;

bool Bundle3D::loadJson(const Data& bytes)
{
    // Runs before the first check, so it also happens when this load fails.
    clear();
    auto tree = std::make_unique<JsonTree>();
    if (bytes.isNull()) return false;
    tree->text.assign(bytes.getBytes(), bytes.getBytes() + bytes.getSize());
    // ParseInsitu stops at a terminating zero and writes decoded strings back into the buffer, so
    // it gets its own copy of the bytes.
    tree->text.push_back('\0');
    if (tree->document.ParseInsitu(tree->text.data()).HasParseError() || !tree->document.IsObject()) {
        return false;
    }
    const bundle_json::Value* version = bundle_json::member(tree->document, "version");
    if (!version) return false;
    // An array reads as "1.2" whatever numbers it holds; loadAnimationDataJson later compares this
    // text to choose its key.
    if (version->IsArray()) {
        _version = "1.2";
    } else if (version->IsString()) {
        _version = version->GetString();
    } else {
        return false;
    }
    _json = std::move(tree);
    return true;
}

// A file without "meshes" succeeds with nothing added, but one damaged mesh empties the list, so
// callers do not get part of a model.
bool Bundle3D::loadMeshDatasJson(MeshDatas& meshes)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "meshes");
    if (!list) return true;
    for (const bundle_json::Value& meshObject : list->GetArray()) {
        auto mesh = std::make_unique<MeshData>();
        if (!bundle_json::readMesh(meshObject, *mesh)) {
            meshes.reset();
            return false;
        }
        meshes.meshDatas.push_back(std::move(mesh));
    }
    return true;
}

bool Bundle3D::loadOldMeshJson(MeshDatas& meshes)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "mesh");
    if (!list || list->Empty()) return true;
    auto mesh = std::make_unique<MeshData>();
    if (!bundle_json::readOldMesh((*list)[0], *mesh, _json->text.size())) return false;
    meshes.meshDatas.push_back(std::move(mesh));
    return true;
}

// Uses only the first "base" entry of the first "material". A missing "material" array fails,
// while an empty one or a missing "base" succeeds and adds no material.
bool Bundle3D::loadBaseMaterialJson(MaterialDatas& materials)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "material");
    if (!list) return false;
    if (list->Empty()) return true;
    const bundle_json::Value* base = bundle_json::member((*list)[0], "base");
    if (!base) return true;
    if (!base->IsArray() || base->Empty()) return false;
    const bundle_json::Value* name = bundle_json::member((*base)[0], "filename");
    if (!name || !name->IsString()) return false;
    const std::string filename(name->GetString(), name->GetStringLength());
    materials.materials.push_back(diffuseMaterial(filename.empty() ? filename : _modelDirectory + filename));
    return true;
}

// Gathers the textures of all entries into one material. An empty list still gives one material,
// without textures.
bool Bundle3D::loadTextureListMaterialJson(MaterialDatas& materials)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "material");
    if (!list) return false;
    MaterialData material;
    for (const bundle_json::Value& entry : list->GetArray()) {
        const bundle_json::Value* name = bundle_json::member(entry, "textures");
        if (!name || !name->IsString()) return false;
        MaterialTextureData texture;
        const std::string filename(name->GetString(), name->GetStringLength());
        texture.filename = filename.empty() ? filename : _modelDirectory + filename;
        texture.usage = TextureUsage::Diffuse;
        material.textures.push_back(std::move(texture));
    }
    materials.materials.push_back(std::move(material));
    return true;
}

// Entry 0 of "skin" holds the deforming bones and entry 1 the hierarchy, so fewer than two entries
// fail.
bool Bundle3D::loadSkinDataJson(SkinBoneData& skin)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "skin");
    if (!list || list->Empty()) return false;
    // 1. The deforming bones with their inverse bind poses.
    const bundle_json::Value* bones = bundle_json::arrayMember((*list)[0], "bones");
    if (!bones || bones->Size() > SkinBoneData::kMaxBones) return false;
    for (const bundle_json::Value& bone : bones->GetArray()) {
        const bundle_json::Value* name = bundle_json::member(bone, "node");
        if (!name || !name->IsString()) return false;
        skin.addDeformingBone(std::string(name->GetString(), name->GetStringLength()));
        skin.inverseBindPoses.push_back(bundle_json::matrixMember(bone, "bindshape"));
    }
    // 2. Their rest transforms start as the identity.
    skin.deformingBoneRests.assign(skin.deformingBones.size(), Mat4::IDENTITY);
    // 3. The bone hierarchy.
    return list->Size() >= 2 && bundle_json::readSkinHierarchy((*list)[1], skin, 0);
}

bool Bundle3D::loadMaterialsJson(MaterialDatas& materials)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "materials");
    if (!list) return false;
    for (const bundle_json::Value& materialObject : list->GetArray()) {
        MaterialData material;
        material.id = bundle_json::stringMember(materialObject, "id");
        if (const bundle_json::Value* textures = bundle_json::arrayMember(materialObject, "textures")) {
            for (const bundle_json::Value& textureObject : textures->GetArray()) {
                MaterialTextureData texture;
                const std::string name = bundle_json::stringMember(textureObject, "filename");
                texture.filename = name.empty() ? name : _modelDirectory + name;
                texture.usage = textureUsageFromName(bundle_json::stringMember(textureObject, "type"));
                texture.wrapS = glTypeFromName(bundle_json::stringMember(textureObject, "wrapModeU"));
                texture.wrapT = glTypeFromName(bundle_json::stringMember(textureObject, "wrapModeV"));
                material.textures.push_back(std::move(texture));
            }
        }
        materials.materials.push_back(std::move(material));
    }
    return true;
}

bool Bundle3D::loadNodesJson(NodeDatas& nodes)
{
    const bundle_json::Value* list = bundle_json::arrayMember(_json->document, "nodes");
    if (!list) return false;
    // These versions switch on the identity rule in readNode. The texts are compared whole, so
    // "1.2" and unknown versions count as new.
    const bool oldVersion = _version == "0.1" || _version == "0.2" || _version == "0.3" ||
                            _version == "0.4" || _version == "0.5" || _version == "0.6";
    const bool singleRoot = list->Size() == 1;
    for (const bundle_json::Value& object : list->GetArray()) {
        auto root = bundle_json::readNode(object, singleRoot, oldVersion, 0);
        // An unreadable root is skipped and the others are kept, so the result can be true with no
        // nodes added.
        if (!root) continue;
        const bundle_json::Value* skeleton = bundle_json::member(object, "skeleton");
        const bool isSkeleton = skeleton && skeleton->IsBool() && skeleton->GetBool();
        (isSkeleton ? nodes.skeleton : nodes.nodes).push_back(std::move(root));
    }
    return true;
}

bool Bundle3D::loadAnimationDataJson(const std::string& clipId, AnimationClipData* data)
{
    // Both of these versions keep their clips under "animation", the others under "animations".
    const bool oldLayout = _version == "1.2" || _version == "0.2";
    const bundle_json::Value* clips = bundle_json::arrayMember(_json->document, oldLayout ? "animation" : "animations");
    if (!clips || clips->Empty()) return false;
    const bundle_json::Value* clip = nullptr;
    if (clipId.empty()) {
        clip = &(*clips)[0];
    } else {
        for (const bundle_json::Value& candidate : clips->GetArray()) {
            // The loop runs on after a match, so of several clips with one id the last wins, while
            // an empty `clipId` takes the first clip.
            if (bundle_json::stringMember(candidate, "id") == clipId) clip = &candidate;
        }
    }
    if (!clip || !clip->IsObject()) return false;
    data->clipLength = bundle_json::floatMember(*clip, "length");
    if (const bundle_json::Value* bones = bundle_json::arrayMember(*clip, "bones")) {
        for (const bundle_json::Value& bone : bones->GetArray()) {
            const std::string name = bundle_json::stringMember(bone, "boneId");
            if (const bundle_json::Value* keyframes = bundle_json::arrayMember(bone, "keyframes")) {
                bundle_json::readKeyframes(*keyframes, name, data);
            }
        }
    }
    return true;
}

}  // namespace engine
