/*
 * Reads 3D model files in a JSON (.c3t) or binary (.c3b) form and hands out their meshes,
 * materials, nodes, skin and animations. A successful load() or loadFromBytes() must come first:
 * it parses the header, notes the format version and stores the path, whose emptiness later means
 * that nothing is loaded. Each data loader then picks a reader by format and version. The binary
 * readers share one cursor and begin by seeking to their section, so they may be called in any
 * order but must not overlap. Counts are checked against the bytes left before anything is sized
 * by them.
 */
#include "3d/Bundle3D.h"

#include <cstring>
#include <iterator>

#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace bundle_binary {

// Limits that keep a damaged file from asking for absurd work: no real model comes near them.
constexpr std::uint32_t kMaxComponents = 16;
// A root has depth 0. Both tree builders stop at this limit, so a deeply nested or damaged file
// cannot exhaust the call stack.
constexpr int kMaxNodeDepth = 128;
// The old mesh layout stores no type name, so its attributes are given this code directly.
constexpr unsigned int kGLFloat = 5126;

struct NamedCode {
    const char* name;
    unsigned int code;
};

// One table serves both vertex component types and texture wrap modes, since glTypeFromName() is
// used for either.
constexpr NamedCode kGLTypeNames[] = {
    {"GL_BYTE", 5120},         {"GL_UNSIGNED_BYTE", 5121}, {"GL_SHORT", 5122},
    {"GL_UNSIGNED_SHORT", 5123}, {"GL_INT", 5124},         {"GL_UNSIGNED_INT", 5125},
    {"GL_FLOAT", 5126},        {"REPEAT", 10497},          {"CLAMP", 33071},
};

// The position in this array is the attribute slot, so the order must not change, and the loop in
// vertexAttribFromName() must cover exactly these nine names.
constexpr const char* kAttribNames[] = {
    "VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",     "VERTEX_ATTRIB_TEX_COORD",
    "VERTEX_ATTRIB_TEX_COORD1", "VERTEX_ATTRIB_TEX_COORD2", "VERTEX_ATTRIB_TEX_COORD3",
    "VERTEX_ATTRIB_NORMAL",     "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
};

struct NamedUsage {
    const char* name;
    TextureUsage usage;
};

constexpr NamedUsage kUsageNames[] = {
    {"AMBIENT", TextureUsage::Ambient},       {"BUMP", TextureUsage::Bump},
    {"DIFFUSE", TextureUsage::Diffuse},       {"EMISSIVE", TextureUsage::Emissive},
    {"NONE", TextureUsage::None},             {"NORMAL", TextureUsage::Normal},
    {"REFLECTION", TextureUsage::Reflection}, {"SHININESS", TextureUsage::Shininess},
    {"SPECULAR", TextureUsage::Specular},     {"TRANSPARENCY", TextureUsage::Transparency},
};

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "models/orc.c3b" gives
    // "models/", and a bare file name gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when `count` items of at least `minimumBytes` each can still be in the file.
bool countFits(const BundleReader& reader, std::uint64_t count, std::uint64_t minimumBytes)
{
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 100
    // bytes left and 12 per item, 8 items pass and 9 do not. The sign is tested before the cast,
    // as a negative value would turn into a huge unsigned one. The minimum must not be zero.
    return reader.remaining() >= 0 &&
           count <= static_cast<std::uint64_t>(reader.remaining()) / minimumBytes;
}

bool readCount(BundleReader& reader, std::uint32_t* count, std::uint64_t minimumItemBytes)
{
    // The bytes left are measured after the count itself has been consumed. On failure the count
    // may already hold the rejected value, so callers must go by the result.
    return reader.read(count) && countFits(reader, *count, minimumItemBytes);
}

bool versionIn(const std::string& version, std::initializer_list<const char*> versions)
{
    // Whole strings are compared, so "0.10" does not match "0.1", and there is no notion of a
    // newer or older version: each list has to name every version it means.
    for (const char* candidate : versions) {
        if (version == candidate) return true;
    }
    return false;
}

// The attribute slot of a usage code of the old mesh layout: position 0, texture coordinate 2,
// normal 3, blend weight 4 and blend index 5 are renumbered; other codes name their slot, and
// codes past the last slot are unknown.
int slotOfUsageCode(std::uint32_t code)
{
    constexpr int kRenumbered[] = {0, 1, 2, 6, 7, 8};
    // Code 3 becomes slot 6 through the table, code 7 stays 7, and code 9 gives -1.
    if (code < std::size(kRenumbered)) return kRenumbered[code];
    return code <= 8 ? static_cast<int>(code) : -1;
}

// The one mesh of the old layout: attributes by usage code, the vertices, one id-less part.
bool readOldMesh(BundleReader& reader, MeshData& mesh)
{
    std::uint32_t attributeCount = 0;
    // An attribute record is two 32-bit numbers, hence at least 8 bytes.
    if (!readCount(reader, &attributeCount, 8) || attributeCount == 0) return false;
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        std::uint32_t usage = 0;
        std::uint32_t components = 0;
        if (!reader.read(&usage) || !reader.read(&components) || components == 0 ||
            components > kMaxComponents) {
            return false;
        }
        VertexAttribDesc attribute;
        attribute.componentCount = static_cast<int>(components);
        // Components are 4-byte floats in this layout, so three of them take 12 bytes.
        attribute.byteSize = attribute.componentCount * 4;
        attribute.glType = kGLFloat;
        // An unknown usage is recorded with slot -1 and does not fail the mesh.
        attribute.attribSlot = slotOfUsageCode(usage);
        mesh.attributes.push_back(attribute);
    }
    mesh.attributeCount = static_cast<int>(attributeCount);

    std::uint32_t floatCount = 0;
    // The stored number counts single floats, not vertices.
    if (!readCount(reader, &floatCount, 4) || floatCount == 0) return false;
    mesh.vertexFloatCount = static_cast<int>(floatCount);
    mesh.vertices.resize(floatCount);
    if (reader.read(mesh.vertices.data(), 4, floatCount) != floatCount) return false;

    std::uint32_t indexCount = 0;
    if (!readCount(reader, &indexCount, 2)) return false;
    std::vector<std::uint16_t> indices(indexCount);
    if (reader.read(indices.data(), 2, indexCount) != indexCount) return false;
    // Indices are checked against the vertices before the bounding box is computed from them.
    if (!indicesNameVertices(mesh, indices)) return false;
    // The box has to be computed before the next line moves the indices away.
    mesh.partAABBs.push_back(computeIndexedAABB(mesh.vertices, mesh.vertexByteSize(), indices));
    mesh.partIndices.push_back(std::move(indices));
    mesh.partCount = 1;
    return true;
}

// The skin section: deforming bones with their inverse bind poses, the root bone and the
// links from bone to parent with the bones' rest transforms.
bool readSkin(BundleReader& reader, SkinBoneData& skin)
{
    reader.readText();  // the skin's id is not used
    Mat4 bindShape;
    // The matrix is read only to move the cursor past it; nothing below uses it.
    if (!reader.readMat4(&bindShape)) return false;
    std::uint32_t boneCount = 0;
    // A bone takes at least the 4-byte length of its name and a 64-byte matrix. The bone limit
    // applies on top of what the file could hold.
    if (!readCount(reader, &boneCount, 4 + 64) || boneCount == 0 || boneCount > SkinBoneData::kMaxBones) {
        return false;
    }
    for (std::uint32_t i = 0; i < boneCount; ++i) {
        skin.addDeformingBone(reader.readText());
        Mat4 inverseBindPose;
        if (!reader.readMat4(&inverseBindPose)) return false;
        skin.inverseBindPoses.push_back(inverseBindPose);
    }
    // The deforming bones start with identity rests, one for each; the root and link records below
    // then set rests by bone name.
    skin.deformingBoneRests.assign(skin.deformingBones.size(), Mat4::IDENTITY);

    const std::string rootName = reader.readText();
    Mat4 rootTransform;
    // Unlike the matrices above, a missing root transform is tolerated and becomes the identity.
    if (!reader.readMat4(&rootTransform)) rootTransform = Mat4::IDENTITY;
    skin.rootBone = skin.setBoneRest(rootName, rootTransform);

    std::uint32_t linkCount = 0;
    if (!reader.read(&linkCount)) return true;  // a skin may end before its links
    // A link holds two names, each with a 4-byte length, and one matrix, so at least 72 bytes.
    if (!countFits(reader, linkCount, 4 + 4 + 64) || linkCount > SkinBoneData::kMaxBones) return false;
    for (std::uint32_t i = 0; i < linkCount; ++i) {
        const std::string bone = reader.readText();
        const std::string parent = reader.readText();
        Mat4 transform;
        if (!reader.readMat4(&transform)) return false;
        const int boneIndex = skin.setBoneRest(bone, transform);
        // Children are filed under the parent's index, which lets boneTree() walk downwards from
        // the root bone.
        skin.childBones[skin.indexOfBoneAdding(parent)].push_back(boneIndex);
    }
    return true;
}

// The node of `bone` with the nodes of its children below it. Each bone is placed once, so a
// bone listed under two parents, or under its own descendant, stays where it was met first.
std::unique_ptr<NodeData> boneTree(const SkinBoneData& skin, int bone, std::vector<bool>& placed, int depth)
{
    // Marked before the children are visited, so a cycle such as A to B to A ends when A is met
    // again.
    placed[static_cast<std::size_t>(bone)] = true;
    auto node = std::make_unique<NodeData>();
    node->id = skin.boneName(bone);
    node->transform = skin.boneRest(bone);
    const auto children = skin.childBones.find(bone);
    // At the depth limit the bone itself is kept and its children are dropped.
    if (children == skin.childBones.end() || depth >= kMaxNodeDepth) return node;
    for (int child : children->second) {
        if (child < 0 || child >= skin.boneCount() || placed[static_cast<std::size_t>(child)]) continue;
        node->children.push_back(boneTree(skin, child, placed, depth + 1));
    }
    return node;
}


}  // namespace bundle_binary
}  // namespace

// Plain new, paired with the delete in destroy(): the bundle is not autoreleased, so the caller
// has to hand it back.
Bundle3D* Bundle3D::create() { return new Bundle3D(); }

void Bundle3D::destroy(Bundle3D* bundle) { delete bundle; }

unsigned int Bundle3D::glTypeFromName(const std::string& name)
{
    for (const auto& entry : bundle_binary::kGLTypeNames) {
        if (name == entry.name) return entry.code;
    }
    // Zero stands for an unknown name; callers store it without failing.
    return 0;
}

int Bundle3D::vertexAttribFromName(const std::string& name)
{
    for (int slot = 0; slot < 9; ++slot) {
        if (name == bundle_binary::kAttribNames[slot]) return slot;
    }
    return -1;
}

TextureUsage Bundle3D::textureUsageFromName(const std::string& name)
{
    for (const auto& entry : bundle_binary::kUsageNames) {
        if (name == entry.name) return entry.usage;
    }
    return TextureUsage::Unknown;
}

bool Bundle3D::load(const std::string& path)
{
    if (path.empty()) return false;
    // The path is stored only after a successful load, so asking for the same file again costs
    // nothing and does not reread it. An empty path, tested above, leaves the current model in
    // place.
    if (path == _path) return true;
    const std::string extension = FileUtils::getInstance()->getFileExtension(path);
    if (extension != ".c3t" && extension != ".c3b") {
        // Clearing the path makes the data loaders refuse to work, so the previous model cannot be
        // mistaken for the one that was asked for.
        _path.clear();
        return false;
    }
    return loadFromBytes(path, FileUtils::getInstance()->getDataFromFile(path));
}

bool Bundle3D::loadFromBytes(const std::string& path, const Data& bytes)
{
    // Texture paths in the file are relative to the model, so the material readers put this
    // directory in front of them.
    _modelDirectory = bundle_binary::directoryOf(path);
    const std::string extension = FileUtils::getInstance()->getFileExtension(path);
    bool loaded = false;
    if (extension == ".c3t") {
        _binaryMode = false;
        loaded = loadJson(bytes);
    } else if (extension == ".c3b") {
        _binaryMode = true;
        loaded = loadBinary(bytes);
    }
    // The stored path doubles as the loaded flag that each data loader tests first.
    _path = loaded ? path : std::string();
    return loaded;
}

bool Bundle3D::nodesDerivedFromSkin() const
{
    // For these versions loadNodes() builds the node tree from the skin's bones and does not look
    // for stored nodes.
    return bundle_binary::versionIn(_version, {"0.1", "0.2", "1.2"});
}

// ---- header ------------------------------------------------------------------------------

bool Bundle3D::loadBinary(const Data& bytes)
{
    clear();
    if (bytes.isNull()) return false;
    _fileBytes = bytes;
    // The reader points into the member's buffer, not the argument's, because sections are read
    // long after this call returns.
    _reader.attach(_fileBytes.getBytes(), _fileBytes.getSize());

    char magic[4] = {};
    std::uint8_t versionBytes[2] = {};
    // Four bytes are compared, so the file must begin with the letters C3B followed by the zero
    // byte that ends the literal.
    if (_reader.read(magic, 1, 4) != 4 || std::memcmp(magic, "C3B", 4) != 0 ||
        _reader.read(versionBytes, 1, 2) != 2) {
        clear();
        return false;
    }
    // Bytes 0 and 7 become "0.7", the form that the version tests compare with.
    _version = std::to_string(versionBytes[0]) + "." + std::to_string(versionBytes[1]);

    std::uint32_t sectionCount = 0;
    // A section entry needs a 4-byte id length, at least one character, since empty ids are
    // rejected below, and 8 bytes for type and offset.
    if (!bundle_binary::readCount(_reader, &sectionCount, 4 + 1 + 8)) {
        clear();
        return false;
    }
    _sections.reserve(sectionCount);
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        SectionEntry entry;
        entry.id = _reader.readText();
        // An offset at or past the end of the file rejects the whole file here, so later seeks
        // start from offsets inside it.
        if (entry.id.empty() || !_reader.read(&entry.type) || !_reader.read(&entry.offset) ||
            static_cast<std::int64_t>(entry.offset) >= _reader.length()) {
            clear();
            return false;
        }
        _sections.push_back(std::move(entry));
    }
    return true;
}

bool Bundle3D::seekToSection(std::uint32_t type, const std::string& id)
{
    // Entries are tried in file order and the first match wins; an empty id accepts the first
    // section of the type.
    for (const SectionEntry& entry : _sections) {
        if (entry.type == type && (id.empty() || entry.id == id)) {
            // The second argument 0 makes the offset count from the start of the file.
            return _reader.seek(entry.offset, 0);
        }
    }
    return false;
}

void Bundle3D::clear()
{
    _fileBytes.clear();
    _sections.clear();
    // The reader must let go of the bytes released above. Version and path are left alone here;
    // loadFromBytes() sets the path afterwards.
    _reader.attach(nullptr, 0);
    _json.reset();
}

// ---- dispatch ----------------------------------------------------------------------------

bool Bundle3D::loadMeshDatas(MeshDatas& meshes)
{
    // Emptied before the loaded test, so a refused call does not leave an earlier model's meshes
    // behind.
    meshes.reset();
    if (_path.empty()) return false;
    if (_binaryMode) {
        // The old single-mesh layout goes by different version names in the two formats: 0.1 and
        // 0.2 in binary files, 1.2 and 0.2 in JSON.
        return bundle_binary::versionIn(_version, {"0.1", "0.2"}) ? loadOldMeshBinary(meshes)
                                                                  : loadMeshDatasBinary(meshes);
    }
    return bundle_binary::versionIn(_version, {"1.2", "0.2"}) ? loadOldMeshJson(meshes)
                                                              : loadMeshDatasJson(meshes);
}

bool Bundle3D::loadMaterials(MaterialDatas& materials)
{
    materials.reset();
    if (_path.empty()) return false;
    if (_binaryMode) {
        // Binary materials come in three layouts: one texture path in 0.1, a list of paths in 0.2,
        // and full records with ids and several textures in the others.
        if (_version == "0.1") return loadSinglePathMaterialBinary(materials);
        if (_version == "0.2") return loadPathListMaterialsBinary(materials);
        return loadMaterialsBinary(materials);
    }
    if (_version == "1.2") return loadBaseMaterialJson(materials);
    if (_version == "0.2") return loadTextureListMaterialJson(materials);
    return loadMaterialsJson(materials);
}

bool Bundle3D::loadNodes(NodeDatas& nodes)
{
    // The output is not reset here, and the binary and skin readers append to it, so pass in an
    // empty one.
    if (_path.empty()) return false;
    if (nodesDerivedFromSkin()) return loadNodesFromSkin(nodes);
    return _binaryMode ? loadNodesBinary(nodes) : loadNodesJson(nodes);
}

bool Bundle3D::loadSkinData(SkinBoneData& skin)
{
    skin.reset();
    if (_path.empty()) return false;
    const bool loaded = _binaryMode ? loadSkinDataBinary(skin) : loadSkinDataJson(skin);
    // A repeated bone name would leave a bone without its pose, or a pose without its bone.
    if (!loaded || skin.inverseBindPoses.size() != skin.deformingBones.size() || skin.rootBone < 0) {
        // Later code pairs inverse bind poses with deforming bones by index and starts at the root
        // bone, so a skin breaking either rule is dropped whole.
        skin.reset();
        return false;
    }
    return true;
}

bool Bundle3D::loadAnimationData(const std::string& clipId, AnimationClipData* data)
{
    // The pointer is used at once and must not be null.
    data->reset();
    if (_path.empty()) return false;
    const bool loaded = _binaryMode ? loadAnimationDataBinary(clipId, data)
                                    : loadAnimationDataJson(clipId, data);
    // Key times out of order would make the curves' binary search miss; they are sorted here.
    if (loaded && !data->sortKeys()) {
        // Keys that cannot be sorted fail the load, and no half-usable clip is left in the output.
        data->reset();
        return false;
    }
    return loaded;
}

// ---- meshes ------------------------------------------------------------------------------

bool Bundle3D::loadMeshDatasBinary(MeshDatas& meshes)
{
    if (!seekToSection(Mesh, "")) return false;
    std::uint32_t meshCount = 0;
    // Each mesh starts with its 4-byte attribute count, the least it can occupy.
    if (!bundle_binary::readCount(_reader, &meshCount, 4)) return false;
    for (std::uint32_t i = 0; i < meshCount; ++i) {
        auto mesh = std::make_unique<MeshData>();
        if (!readMeshBinary(*mesh)) {
            // One bad mesh discards those already read, so the caller gets all of them or none.
            meshes.reset();
            return false;
        }
        meshes.meshDatas.push_back(std::move(mesh));
    }
    return true;
}

bool Bundle3D::readMeshBinary(MeshData& mesh)
{
    std::uint32_t attributeCount = 0;
    // Twelve bytes are the component count and the length fields of two names.
    if (!bundle_binary::readCount(_reader, &attributeCount, 12) || attributeCount == 0) return false;
    mesh.attributeCount = static_cast<int>(attributeCount);
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        std::uint32_t components = 0;
        if (!_reader.read(&components) || components == 0 ||
            components > bundle_binary::kMaxComponents) {
            return false;
        }
        VertexAttribDesc attribute;
        attribute.componentCount = static_cast<int>(components);
        attribute.byteSize = attribute.componentCount * 4;
        // The order of these two reads follows the file: type name first, then slot name. Unknown
        // names give 0 and -1, and the attribute is still kept.
        attribute.glType = glTypeFromName(_reader.readText());
        attribute.attribSlot = vertexAttribFromName(_reader.readText());
        mesh.attributes.push_back(attribute);
    }

    std::uint32_t floatCount = 0;
    if (!bundle_binary::readCount(_reader, &floatCount, 4) || floatCount == 0) return false;
    mesh.vertices.resize(floatCount);
    if (_reader.read(mesh.vertices.data(), 4, floatCount) != floatCount) return false;

    std::uint32_t partCount = 1;
    if (!_reader.read(&partCount)) partCount = 1;
    // A part needs at least the length of its id and its index count, 4 bytes each.
    if (!bundle_binary::countFits(_reader, partCount, 8)) return false;
    // Versions 0.3 to 0.5 carry no bounding boxes, so theirs are computed from the indexed
    // vertices; later versions store six floats after the indices, which must be read to reach the
    // next part.
    const bool storedBoxes = !bundle_binary::versionIn(_version, {"0.3", "0.4", "0.5"});
    for (std::uint32_t i = 0; i < partCount; ++i) {
        mesh.partIds.push_back(_reader.readText());
        std::uint32_t indexCount = 0;
        if (!bundle_binary::readCount(_reader, &indexCount, 2)) return false;
        std::vector<std::uint16_t> indices(indexCount);
        if (_reader.read(indices.data(), 2, indexCount) != indexCount) return false;
        if (!indicesNameVertices(mesh, indices)) return false;
        if (storedBoxes) {
            float box[6];
            if (_reader.read(box, 4, 6) != 6) return false;
            mesh.partAABBs.emplace_back(Vec3(box[0], box[1], box[2]), Vec3(box[3], box[4], box[5]));
        } else {
            mesh.partAABBs.push_back(computeIndexedAABB(mesh.vertices, mesh.vertexByteSize(), indices));
        }
        mesh.partIndices.push_back(std::move(indices));
        // Updated with every part, so the count always equals the number of index lists held.
        mesh.partCount = static_cast<int>(mesh.partIndices.size());
    }
    return true;
}

bool Bundle3D::loadOldMeshBinary(MeshDatas& meshes)
{
    if (!seekToSection(Mesh, "")) return false;
    auto mesh = std::make_unique<MeshData>();
    // The mesh is handed over only after it has been read completely, so a failure adds nothing.
    if (!bundle_binary::readOldMesh(_reader, *mesh)) return false;
    meshes.meshDatas.push_back(std::move(mesh));
    return true;
}

// ---- materials ---------------------------------------------------------------------------

bool Bundle3D::loadSinglePathMaterialBinary(MaterialDatas& materials)
{
    if (!seekToSection(Material, "")) return false;
    // This layout has no count in front: the section is a single texture path.
    const std::string path = _reader.readText();
    if (path.empty()) return false;
    materials.materials.push_back(diffuseMaterial(_modelDirectory + path));
    return true;
}

bool Bundle3D::loadPathListMaterialsBinary(MaterialDatas& materials)
{
    if (!seekToSection(Material, "")) return false;
    std::uint32_t materialCount = 1;
    if (!_reader.read(&materialCount)) materialCount = 1;
    // Every path takes at least its length field, so the list ends with the file at the latest.
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        const std::string path = _reader.readText();
        // An empty path ends the list without failing the load: the materials read before it are
        // kept.
        if (path.empty()) break;
        materials.materials.push_back(diffuseMaterial(_modelDirectory + path));
    }
    return true;
}


bool Bundle3D::loadMaterialsBinary(MaterialDatas& materials)
{
    if (!seekToSection(Material, "")) return false;
    std::uint32_t materialCount = 1;
    if (!_reader.read(&materialCount)) materialCount = 1;
    // The minimum covers the id length, the fourteen floats and the texture count, 64 bytes in
    // all.
    if (!bundle_binary::countFits(_reader, materialCount, 4 + 56 + 4)) return false;
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        MaterialData material;
        material.id = _reader.readText();
        // These floats are not kept; they are read to bring the cursor to the texture count.
        float skipped[14];
        if (_reader.read(skipped, 4, 14) != 14) return false;
        std::uint32_t textureCount = 1;
        if (!_reader.read(&textureCount)) textureCount = 1;
        // A texture takes at least 36 bytes: two name lengths, four floats and three more name
        // lengths.
        if (!bundle_binary::countFits(_reader, textureCount, 8 + 16 + 12)) return false;
        for (std::uint32_t t = 0; t < textureCount; ++t) {
            MaterialTextureData texture;
            texture.id = _reader.readText();
            const std::string path = _reader.readText();
            // Here a missing id or path fails the load, while the path list of version 0.2 merely
            // stops at one.
            if (texture.id.empty() || path.empty()) return false;
            texture.filename = _modelDirectory + path;
            float uvTransform[4];
            // The four values are read past and not stored.
            if (_reader.read(uvTransform, 4, 4) != 4) return false;
            // Usage, wrap S and wrap T must be read in this order, as each read moves the cursor.
            texture.usage = textureUsageFromName(_reader.readText());
            texture.wrapS = glTypeFromName(_reader.readText());
            texture.wrapT = glTypeFromName(_reader.readText());
            material.textures.push_back(std::move(texture));
        }
        materials.materials.push_back(std::move(material));
    }
    return true;
}

// ---- nodes -------------------------------------------------------------------------------

bool Bundle3D::loadSkinDataBinary(SkinBoneData& skin)
{
    // The seek has to succeed first, because readSkin() reads from wherever the cursor stands.
    return seekToSection(MeshSkin, "") && bundle_binary::readSkin(_reader, skin);
}

bool Bundle3D::loadNodesFromSkin(NodeDatas& nodes)
{
    // 1-2. Without a skin the model is one node holding the one mesh part.
    auto part = std::make_unique<ModelData>();
    SkinBoneData skin;
    // An absent skin and a rejected one are treated alike: the model then gets a node without
    // bones.
    if (loadSkinData(skin)) {
        // 3. The bone hierarchy from the root bone is the skeleton.
        std::vector<bool> placed(static_cast<std::size_t>(skin.boneCount()), false);
        // The root index needs no check, since loadSkinData() refuses a skin whose root is
        // negative.
        nodes.skeleton.push_back(bundle_binary::boneTree(skin, skin.rootBone, placed, 0));
        // 4. The mesh part is skinned by the deforming bones.
        part->bones = skin.deformingBones;
        part->inverseBindPoses = skin.inverseBindPoses;
    }
    auto node = std::make_unique<NodeData>();
    // The part keeps empty mesh and material ids, matching the old mesh layout, whose single part
    // has no id either.
    node->modelParts.push_back(std::move(part));
    nodes.nodes.push_back(std::move(node));
    return true;
}

bool Bundle3D::loadNodesBinary(NodeDatas& nodes)
{
    if (!seekToSection(Node, "")) return false;
    std::uint32_t rootCount = 0;
    // A node takes at least 77 bytes: id length, skeleton byte, matrix, part count and child
    // count.
    if (!bundle_binary::readCount(_reader, &rootCount, 4 + 1 + 64 + 8)) return false;
    for (std::uint32_t i = 0; i < rootCount; ++i) {
        // The flag starts afresh for each root and is raised by any node below it, so one marked
        // descendant sends the whole tree to the skeleton list.
        bool skeleton = false;
        std::unique_ptr<NodeData> root = readNodeBinary(rootCount == 1, skeleton, 0);
        // A rejected root is left out and the loop goes on with the next one.
        if (!root) continue;
        (skeleton ? nodes.skeleton : nodes.nodes).push_back(std::move(root));
    }
    return true;
}

std::unique_ptr<NodeData> Bundle3D::readNodeBinary(bool singleRoot, bool& skeleton, int depth)
{
    if (depth > bundle_binary::kMaxNodeDepth) return nullptr;
    auto node = std::make_unique<NodeData>();
    node->id = _reader.readText();
    std::uint8_t skeletonByte = 0;
    if (!_reader.read(&skeletonByte)) return nullptr;
    // Raised but never lowered, so a mark deep in the tree survives until the root is filed.
    if (skeletonByte) skeleton = true;
    Mat4 transform;
    if (!_reader.readMat4(&transform)) return nullptr;

    std::uint32_t partCount = 0;
    // Sixteen bytes cover two id lengths, the bone count and the mapping count of a part.
    if (!bundle_binary::readCount(_reader, &partCount, 4 + 4 + 4 + 4)) return nullptr;
    bool skinned = false;
    bool partsValid = true;
    for (std::uint32_t i = 0; i < partCount; ++i) {
        auto part = std::make_unique<ModelData>();
        part->meshPartId = _reader.readText();
        part->materialId = _reader.readText();
        // Only noted here. Returning at once would leave the cursor in the middle of the record,
        // so the rest of the node and its children are read first.
        if (part->meshPartId.empty() || part->materialId.empty()) partsValid = false;
        std::uint32_t boneCount = 0;
        if (!bundle_binary::readCount(_reader, &boneCount, 4 + 64)) return nullptr;
        for (std::uint32_t b = 0; b < boneCount; ++b) {
            part->bones.push_back(_reader.readText());
            Mat4 inverseBindPose;
            if (!_reader.readMat4(&inverseBindPose)) return nullptr;
            part->inverseBindPoses.push_back(inverseBindPose);
        }
        if (boneCount > 0) skinned = true;
        std::uint32_t mappingCount = 0;
        if (!bundle_binary::readCount(_reader, &mappingCount, 4)) return nullptr;
        for (std::uint32_t m = 0; m < mappingCount; ++m) {
            std::uint32_t indexCount = 0;
            // The mapping's values are not kept: they are skipped from the current position, 4
            // bytes each, so a count of 5 moves the cursor 20 bytes.
            if (!bundle_binary::readCount(_reader, &indexCount, 4) ||
                !_reader.seek(static_cast<std::int64_t>(indexCount) * 4, 1)) {
                return nullptr;
            }
        }
        node->modelParts.push_back(std::move(part));
    }

    const bool oldVersion =
        bundle_binary::versionIn(_version, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"});
    // Up to version 0.6 the stored matrix is ignored for skinned nodes and throughout a file with
    // a single root, because singleRoot is passed down unchanged to the children. A 0.6 file with
    // one root thus gets identity matrices everywhere, while a 0.7 file keeps its own. The choice
    // must follow the part loop, which finds out whether the node is skinned.
    node->transform = oldVersion && (skinned || singleRoot) ? Mat4::IDENTITY : transform;

    std::uint32_t childCount = 0;
    if (!bundle_binary::readCount(_reader, &childCount, 4 + 1 + 64 + 8)) return nullptr;
    for (std::uint32_t i = 0; i < childCount; ++i) {
        std::unique_ptr<NodeData> child = readNodeBinary(singleRoot, skeleton, depth + 1);
        // A rejected child is dropped with its subtree, while its siblings and this node stay.
        if (child) node->children.push_back(std::move(child));
    }
    // By now the whole record has been consumed, so the cursor stands at the next sibling even
    // though this node is discarded.
    if (!partsValid) return nullptr;
    return node;
}

// ---- animation ---------------------------------------------------------------------------

bool Bundle3D::loadAnimationDataBinary(const std::string& clipId, AnimationClipData* data)
{
    // Up to version 0.4 the section is found by type alone; later versions name it after the clip,
    // so "walk" is looked up as "walkanimation".
    const bool firstOnly = bundle_binary::versionIn(_version, {"0.1", "0.2", "0.3", "0.4"});
    if (!seekToSection(Animations, firstOnly || clipId.empty() ? "" : clipId + "animation")) {
        return false;
    }
    std::uint32_t clipCount = 1;
    // Only 0.3 and 0.4 store a clip count; a section of the other versions is read as one clip.
    if (bundle_binary::versionIn(_version, {"0.3", "0.4"}) && !_reader.read(&clipCount)) return false;
    if (clipCount == 0) return false;
    for (std::uint32_t i = 0; i < clipCount; ++i) {
        // Clears what a clip that did not match left behind, so its tracks do not mix with the
        // next one's.
        data->reset();
        std::string clipName;
        // Clips carry no total size, so an unwanted one must be read in full to reach the one
        // after it.
        if (!readClipBinary(data, clipName)) return false;
        // An empty clip id accepts the first clip. Otherwise the stored name must match exactly,
        // even when the section was found by its id.
        if (clipId.empty() || clipId == clipName) return true;
    }
    data->reset();
    return false;
}

bool Bundle3D::readClipBinary(AnimationClipData* data, std::string& clipName)
{
    clipName = _reader.readText();
    if (!_reader.read(&data->clipLength)) return false;
    std::uint32_t boneCount = 0;
    // Each bone needs at least its name length and its key count, 8 bytes.
    if (!bundle_binary::readCount(_reader, &boneCount, 8)) return false;
    // From version 0.4 on, a flag byte after the key time tells which parts follow; before that a
    // key always holds all three.
    const bool keyFlags = !bundle_binary::versionIn(_version, {"0.1", "0.2", "0.3"});
    for (std::uint32_t b = 0; b < boneCount; ++b) {
        const std::string bone = _reader.readText();
        std::uint32_t keyCount = 0;
        if (!bundle_binary::readCount(_reader, &keyCount, 4)) return false;
        // Indexing creates the three tracks even for a bone without keys. A bone listed twice
        // appends to the same tracks, and loadAnimationData() sorts the keys afterwards.
        auto& rotations = data->rotationTracks[bone];
        auto& scales = data->scaleTracks[bone];
        auto& translations = data->translationTracks[bone];
        // The key count is an upper limit for each track, as a key may leave parts out;
        // readCount() has already bounded it by the file size.
        rotations.reserve(keyCount);
        scales.reserve(keyCount);
        translations.reserve(keyCount);
        for (std::uint32_t k = 0; k < keyCount; ++k) {
            float time = 0.0f;
            if (!_reader.read(&time)) return false;
            // All three bits are set by default, for versions without flags. A stored 0x5 means
            // rotation and translation but no scale, and the scale track then gets no key at this
            // time.
            std::uint8_t flags = 0x7;
            if (keyFlags && !_reader.read(&flags)) return false;
            // The parts must be read in the order rotation, scale, translation, as they lie one
            // after another in the file.
            if (flags & 0x1) {
                float q[4];
                if (_reader.read(q, 4, 4) != 4) return false;
                rotations.push_back({time, Quaternion(q[0], q[1], q[2], q[3])});
            }
            if (flags & 0x2) {
                float s[3];
                if (_reader.read(s, 4, 3) != 3) return false;
                scales.push_back({time, Vec3(s[0], s[1], s[2])});
            }
            if (flags & 0x4) {
                float t[3];
                if (_reader.read(t, 4, 3) != 3) return false;
                translations.push_back({time, Vec3(t[0], t[1], t[2])});
            }
        }
    }
    return true;
}

}  // namespace engine
