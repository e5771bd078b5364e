#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "3d/BundleReader.h"
#include "3d/ModelRecords.h"
#include "base/Data.h"

namespace engine {

/// Reads one model file (".c3b" binary bundle or ".c3t" JSON bundle) and hands out its meshes,
/// materials, nodes and animation clips as plain records. Create one, load a file, ask for what
/// you need, destroy it. The readers never log: every failure is a false result. Everything a
/// file declares (counts, offsets, sizes, indices) is checked against the file before use.
/// Every layout is read: the old ones (binary "0.1" and "0.2", JSON "0.2" and array-versioned
/// files, read as "1.2") keep one mesh with one part and derive their nodes from the skin.
class Bundle3D {
public:
    /// Section kinds of the binary reference table.
    enum SectionKind : std::uint32_t { Node = 2, Animations = 3, Material = 16, Mesh = 34, MeshSkin = 36 };

    /// One entry of the binary reference table.
    struct SectionEntry {
        std::string id;
        std::uint32_t type = 0;
        std::uint32_t offset = 0;
    };

    /// A new, empty reader (never null).
    static Bundle3D* create();
    /// Deletes a reader; accepts null.
    static void destroy(Bundle3D* bundle);

    virtual ~Bundle3D();

    /// Frees the buffers of the loaded file.
    virtual void clear();
    /// Reads the file at `path` (by its extension); true at once when `path` is already loaded.
    /// False for an empty path, an unknown extension or a damaged header.
    virtual bool load(const std::string& path);
    /// The skin of the old layouts into `skin` (reset first); false when it is missing or
    /// damaged.
    virtual bool loadSkinData(SkinBoneData& skin);
    /// As load, from bytes already in memory; `path` gives the extension and the model folder.
    bool loadFromBytes(const std::string& path, const Data& bytes);

    /// The clip named `clipId` (the first clip when empty) into `data`; false when absent or
    /// damaged.
    virtual bool loadAnimationData(const std::string& clipId, AnimationClipData* data);
    /// Every mesh into `meshes` (reset first); false, list empty, on a damaged mesh.
    virtual bool loadMeshDatas(MeshDatas& meshes);
    /// Appends the node trees; false when the node section is missing or damaged. The old
    /// layouts derive them from the skin (one skeleton tree, one skinned node) and never fail.
    virtual bool loadNodes(NodeDatas& nodes);
    /// Every material into `materials` (reset first); false when the section is missing.
    virtual bool loadMaterials(MaterialDatas& materials);

    /// Reads an OBJ file (with its material libraries from `materialBasePath`, or the file's
    /// folder when null) into the three records (reset first); false, all empty, on failure.
    static bool loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes,
                        const std::string& fullPath, const char* materialBasePath = nullptr);

    /// As loadObj, from the text of an OBJ file; material libraries come from `materialFolder`
    /// and texture names are prefixed with `textureFolder`.
    static bool loadObjFromText(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes,
                                const std::string& text, const std::string& materialFolder,
                                const std::string& textureFolder);

    /// The loaded file's version text, e.g. "0.5".
    const std::string& getVersion() const { return _version; }

    /// GL type names ("GL_FLOAT" ...) and wrap names ("REPEAT", "CLAMP"); 0 for others.
    static unsigned int glTypeFromName(const std::string& name);
    /// Attribute names ("VERTEX_ATTRIB_POSITION" ...) to slots 0-8; -1 for others.
    static int vertexAttribFromName(const std::string& name);
    /// Texture usage names ("DIFFUSE" ...); Unknown for others.
    static TextureUsage textureUsageFromName(const std::string& name);

protected:
    Bundle3D();

private:
    struct JsonTree;

    bool loadBinary(const Data& bytes);
    bool loadJson(const Data& bytes);
    bool nodesDerivedFromSkin() const;
    bool loadNodesFromSkin(NodeDatas& nodes);

    bool seekToSection(std::uint32_t type, const std::string& id);
    bool loadMeshDatasBinary(MeshDatas& meshes);
    bool readMeshBinary(MeshData& mesh);
    bool loadOldMeshBinary(MeshDatas& meshes);
    bool loadMaterialsBinary(MaterialDatas& materials);
    bool loadSinglePathMaterialBinary(MaterialDatas& materials);
    bool loadPathListMaterialsBinary(MaterialDatas& materials);
    bool loadSkinDataBinary(SkinBoneData& skin);
    bool loadNodesBinary(NodeDatas& nodes);
    std::unique_ptr<NodeData> readNodeBinary(bool singleRoot, bool& skeleton, int depth);
    bool loadAnimationDataBinary(const std::string& clipId, AnimationClipData* data);
    bool readClipBinary(AnimationClipData* data, std::string& clipName);

    bool loadMeshDatasJson(MeshDatas& meshes);
    bool loadOldMeshJson(MeshDatas& meshes);
    bool loadMaterialsJson(MaterialDatas& materials);
    bool loadBaseMaterialJson(MaterialDatas& materials);
    bool loadTextureListMaterialJson(MaterialDatas& materials);
    bool loadSkinDataJson(SkinBoneData& skin);
    bool loadNodesJson(NodeDatas& nodes);
    bool loadAnimationDataJson(const std::string& clipId, AnimationClipData* data);

    std::string _modelDirectory;
    std::string _path;
    std::string _version;
    std::unique_ptr<JsonTree> _json;
    Data _fileBytes;
    BundleReader _reader;
    std::vector<SectionEntry> _sections;
    bool _binaryMode = false;
};

}  // namespace engine
