// The OBJ reader of Bundle3D, over tinyobjloader.
#include "3d/Bundle3D.h"

#include <tiny_obj_loader.h>

#include <map>
#include <sstream>
#include <tuple>

#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace bundle_obj {

// Turns OBJ text into mesh, material and node records, with tinyobjloader doing the parsing.
// loadObj reads the file and works out the folders; loadObjFromText then parses the text, adds the
// materials and converts each shape into one mesh and one node. buildShape merges equal corners
// into vertices, and convertShape splits the triangles into one part per material. Node parts name
// mesh parts by part id, and materials by their list position written as text. A failure at any
// step leaves all three records empty.
constexpr unsigned int kGLFloat = 5126;
constexpr unsigned int kGLClampToEdge = 33071;
constexpr std::size_t kMaxVertices = 65536;  // part indices are 16 bits

// Keeps the closing separator so that names can be appended directly: "a/b.obj" gives "a/". A bare
// file name gives an empty folder.
std::string folderOf(const std::string& path, const char* separators)
{
    const std::size_t slash = path.find_last_of(separators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The id is the list position as text, which convertShape also writes into materialId, so the two
// must stay in step. Each material gets one texture, even when its name is empty.
void addMaterials(const std::vector<tinyobj::material_t>& source, const std::string& textureFolder,
                  MaterialDatas& materials)
{
    for (std::size_t i = 0; i < source.size(); ++i) {
        MaterialData material;
        material.id = std::to_string(i);
        MaterialTextureData texture;
        texture.filename = source[i].diffuse_texname.empty() ? std::string()
                                                             : textureFolder + source[i].diffuse_texname;
        texture.usage = TextureUsage::Diffuse;
        texture.wrapS = kGLClampToEdge;
        texture.wrapT = kGLClampToEdge;
        material.textures.push_back(std::move(texture));
        materials.materials.push_back(std::move(material));
    }
}

// OBJ corners index positions, normals and coordinates separately; a mesh vertex is one
// distinct combination of the three.
using Corner = std::tuple<int, int, int>;

struct ShapeLayout {
    bool normals = false;
    bool texCoords = false;
};

// One corner with a normal or texture coordinate is enough to give it to the whole shape, because
// all vertices of a mesh share one layout.
ShapeLayout layoutOf(const tinyobj::shape_t& shape, const tinyobj::attrib_t& attrib)
{
    ShapeLayout layout;
    for (const tinyobj::index_t& index : shape.mesh.indices) {
        if (index.normal_index >= 0 && !attrib.normals.empty()) layout.normals = true;
        if (index.texcoord_index >= 0 && !attrib.texcoords.empty()) layout.texCoords = true;
    }
    return layout;
}

void addAttribute(MeshData& mesh, int components, int slot)
{
    mesh.attributes.push_back({components, kGLFloat, slot, components * 4});
}

void appendValues(std::vector<float>& out, const std::vector<tinyobj::real_t>& values, int index, int count)
{
    // A negative index wraps to a huge number here, but it is tested before `first` is used and
    // gives zeros. Index 2 with count 3 reads values 6, 7 and 8.
    const std::size_t first = static_cast<std::size_t>(index) * count;
    for (int i = 0; i < count; ++i) {
        out.push_back(index >= 0 && first + i < values.size() ? values[first + i] : 0.0f);
    }
}

// Builds the mesh's vertices; false when a corner names a missing position or the shape has
// more vertices than 16-bit indices reach.
bool buildShape(const tinyobj::shape_t& shape, const tinyobj::attrib_t& attrib, MeshData& mesh,
                std::vector<std::uint16_t>& cornerVertices)
{
    const ShapeLayout layout = layoutOf(shape, attrib);
    // The attribute order must match the append order below: position, normal, texture
    // coordinates. With all three, a vertex takes 3 + 3 + 2 = 8 floats, or 32 bytes.
    addAttribute(mesh, 3, 0);
    if (layout.normals) addAttribute(mesh, 3, 6);
    if (layout.texCoords) addAttribute(mesh, 2, 2);

    std::map<Corner, std::uint16_t> vertexOfCorner;
    for (const tinyobj::index_t& index : shape.mesh.indices) {
        if (index.vertex_index < 0 ||
            static_cast<std::size_t>(index.vertex_index) * 3 + 2 >= attrib.vertices.size()) {
            return false;
        }
        // A channel the layout leaves out is set to -1, so corners that differ only there share a
        // vertex.
        const Corner corner{index.vertex_index, layout.normals ? index.normal_index : -1,
                            layout.texCoords ? index.texcoord_index : -1};
        auto found = vertexOfCorner.find(corner);
        if (found == vertexOfCorner.end()) {
            // Tested before the cast: the last vertex allowed is number 65535, and the next would
            // wrap to 0.
            if (vertexOfCorner.size() >= kMaxVertices) return false;
            const auto vertex = static_cast<std::uint16_t>(vertexOfCorner.size());
            found = vertexOfCorner.emplace(corner, vertex).first;
            appendValues(mesh.vertices, attrib.vertices, index.vertex_index, 3);
            if (layout.normals) appendValues(mesh.vertices, attrib.normals, std::get<1>(corner), 3);
            if (layout.texCoords) appendValues(mesh.vertices, attrib.texcoords, std::get<2>(corner), 2);
        }
        cornerVertices.push_back(found->second);
    }
    return true;
}

bool convertShape(const tinyobj::shape_t& shape, const tinyobj::attrib_t& attrib,
                  std::size_t materialCount, int& partCounter, MeshDatas& meshes, NodeDatas& nodes)
{
    auto mesh = std::make_unique<MeshData>();
    std::vector<std::uint16_t> cornerVertices;
    if (!buildShape(shape, attrib, *mesh, cornerVertices)) return false;

    // The ordered map puts triangles without a material (-1) first and the others by rising index,
    // which fixes the order of the parts.
    std::map<int, std::vector<std::uint16_t>> trianglesByMaterial;
    const std::size_t triangleCount = cornerVertices.size() / 3;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        // A missing or out-of-range material becomes -1, which gives an empty materialId below.
        int material = t < shape.mesh.material_ids.size() ? shape.mesh.material_ids[t] : -1;
        if (material < -1 || (material >= 0 && static_cast<std::size_t>(material) >= materialCount)) {
            material = -1;
        }
        auto& group = trianglesByMaterial[material];
        group.insert(group.end(), cornerVertices.begin() + t * 3, cornerVertices.begin() + t * 3 + 3);
    }

    auto node = std::make_unique<NodeData>();
    node->id = shape.name;
    for (auto& group : trianglesByMaterial) {
        // The counter runs on across shapes, so part ids do not repeat: shapes with two and one
        // materials get "0", "1" and "2".
        const std::string partId = std::to_string(partCounter++);
        mesh->partAABBs.push_back(computeIndexedAABB(mesh->vertices, mesh->vertexByteSize(), group.second));
        mesh->partIndices.push_back(std::move(group.second));
        mesh->partIds.push_back(partId);
        auto part = std::make_unique<ModelData>();
        part->meshPartId = partId;
        part->materialId = group.first < 0 ? std::string() : std::to_string(group.first);
        node->modelParts.push_back(std::move(part));
    }
    nodes.nodes.push_back(std::move(node));
    meshes.meshDatas.push_back(std::move(mesh));
    return true;
}

}  // namespace bundle_obj
}  // namespace

bool Bundle3D::loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes,
                       const std::string& fullPath, const char* materialBasePath)
{
    const std::string materialFolder =
        materialBasePath ? std::string(materialBasePath) : bundle_obj::folderOf(fullPath, "/\\");
    const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    return loadObjFromText(meshes, materials, nodes, text, materialFolder,
                           bundle_obj::folderOf(fullPath, "/"));
}

bool Bundle3D::loadObjFromText(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes,
                               const std::string& text, const std::string& materialFolder,
                               const std::string& textureFolder)
{
    meshes.reset();
    materials.reset();
    nodes.reset();
    if (text.empty()) return false;

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> objMaterials;
    std::string warnings;
    std::string errors;
    std::istringstream stream(text);
    tinyobj::MaterialFileReader materialReader(materialFolder);
    // The last argument asks for triangles, which convertShape relies on when it takes corners in
    // threes. Error text fails the load even when the call returns true; warnings do not.
    if (!tinyobj::LoadObj(&attrib, &shapes, &objMaterials, &warnings, &errors, &stream,
                          &materialReader, true) ||
        !errors.empty()) {
        return false;
    }

    bundle_obj::addMaterials(objMaterials, textureFolder, materials);
    int partCounter = 0;
    for (const tinyobj::shape_t& shape : shapes) {
        // Earlier shapes are already in the records by now, so a failure has to clear all three.
        if (!bundle_obj::convertShape(shape, attrib, objMaterials.size(), partCounter, meshes, nodes)) {
            meshes.reset();
            materials.reset();
            nodes.reset();
            return false;
        }
    }
    if (meshes.meshDatas.empty()) {  // text without a single face is no model
        materials.reset();
        nodes.reset();
        return false;
    }
    return true;
}

}  // namespace engine
