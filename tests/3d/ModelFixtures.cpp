/*
 * Builds two small models, a cube with normals and a strip skinned to two bones, and writes them
 * out as JSON and binary bundles, current and old, and the cube also as OBJ text. A FixtureModel
 * carries attributes, vertices and indices, while the bone names, matrices and clip keys are
 * constants the writers add when skinned is set. The binary writers fill one byte buffer per
 * section, and bundleOf joins these behind a table of offsets. Tests rely on the exact sizes and
 * the order of fields, so writers and tests have to change together.
 */
#include "3d/ModelFixtures.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::test {

namespace {
namespace model_fixtures {

// Matrices are stored column by column, with the translation in elements 12 to 14. The tip's
// inverse bind matrix undoes its rest offset: -1 against +1 in x.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kTipInverseBind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1};
constexpr float kTipRest[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};

std::string jsonNumbers(const float* values, int count)
{
    std::ostringstream out;
    out << '[';
    for (int i = 0; i < count; ++i) out << (i ? "," : "") << values[i];
    out << ']';
    return out.str();
}

template <typename T>
std::string jsonList(const std::vector<T>& values)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    out << ']';
    return out.str();
}

// A growing byte buffer. Numbers are appended in the machine's own byte order without padding, so
// offsets are plain sums of field sizes. Text gets a 32-bit length and no terminator: "mesh" takes
// 8 bytes.
struct Bytes {
    std::string data;
    void u8(std::uint8_t v) { data.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); }
    void f32(float v) { data.append(reinterpret_cast<const char*>(&v), 4); }
    void floats(const float* v, int n) { for (int i = 0; i < n; ++i) f32(v[i]); }
    void text(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        data += s;
    }
};

// Keys of the tip's translation: (1, 0, 0) at the start, (1, 2, 0) at the end.
struct Key {
    float time;
    float translation[3];
};
// Exactly two keys: clipStart writes the count 2 and the loops over k run from 1 down to 0, so a
// third key here would not be written.
constexpr Key kTipKeys[] = {{0.0f, {1, 0, 0}}, {1.0f, {1, 2, 0}}};

std::string jsonAttributes(const FixtureModel& model)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < model.attributes.size(); ++i) {
        out << (i ? "," : "") << "{\"size\":" << model.attributes[i].size
            << ",\"type\":\"GL_FLOAT\",\"attribute\":\"" << model.attributes[i].name << "\"}";
    }
    out << ']';
    return out.str();
}

// The one clip, moving the tip; the keys are written last first: readers sort them.
std::string jsonClips(const FixtureModel& model)
{
    std::ostringstream out;
    out << "[{\"id\":\"move\",\"length\":" << model.clipLength << ",\"bones\":[{\"boneId\":\"tip\",\"keyframes\":[";
    // The comma depends on k being non-zero: it follows key 1, which is written first, and not key
    // 0.
    for (int k = 1; k >= 0; --k) {
        out << "{\"keytime\":" << kTipKeys[k].time << ",\"translation\":" << jsonNumbers(kTipKeys[k].translation, 3)
            << "}" << (k ? "," : "");
    }
    out << "]}]}]";
    return out.str();
}

// Usage codes of the old binary mesh layout.
std::uint32_t usageCodeOf(const std::string& attribute)
{
    const std::pair<const char*, std::uint32_t> codes[] = {
        {"VERTEX_ATTRIB_POSITION", 0}, {"VERTEX_ATTRIB_TEX_COORD", 2}, {"VERTEX_ATTRIB_NORMAL", 3},
        {"VERTEX_ATTRIB_BLEND_WEIGHT", 4}, {"VERTEX_ATTRIB_BLEND_INDEX", 5}};
    for (const auto& [name, code] : codes) {
        if (attribute == name) return code;
    }
    return 99;
}

// The id and the bytes are borrowed, so the buffers have to live until bundleOf returns.
struct Section {
    const char* id;
    std::uint32_t type;
    const Bytes* bytes;
};

// The header, the reference table and the sections one after the other.
std::string bundleOf(std::uint8_t major, std::uint8_t minor, const std::vector<Section>& sections)
{
    Bytes header;
    header.data = std::string("C3B\0", 4);
    header.u8(major);
    header.u8(minor);
    header.u32(static_cast<std::uint32_t>(sections.size()));
    // Offsets count from the start of the file, so the size of the whole table is needed before
    // its first entry is written. An entry is its text (4 + length) and two 32-bit numbers. The
    // cube's three sections give 10 + 16 + 20 + 17 = 63, the offset of the mesh.
    std::size_t tableSize = header.data.size();
    for (const Section& section : sections) tableSize += 4 + std::strlen(section.id) + 8;
    std::size_t offset = tableSize;
    for (const Section& section : sections) {
        header.text(section.id);
        header.u32(section.type);
        header.u32(static_cast<std::uint32_t>(offset));
        offset += section.bytes->data.size();
    }
    for (const Section& section : sections) header.data += section.bytes->data;
    return header.data;
}

// The clip "move" up to the tip's key count: its keys follow, written last first (readers
// sort them).
Bytes clipStart(const FixtureModel& model)
{
    Bytes clip;
    clip.text("move");
    clip.f32(model.clipLength);
    clip.u32(1);
    clip.text("tip");
    clip.u32(2);
    return clip;
}

void writeIndices(Bytes& out, const std::vector<std::uint16_t>& indices)
{
    // The count is in indices, not bytes: the cube's 36 take 4 + 72 bytes.
    out.u32(static_cast<std::uint32_t>(indices.size()));
    for (std::uint16_t index : indices) out.data.append(reinterpret_cast<const char*>(&index), 2);
}

}  // namespace model_fixtures
}  // namespace

// Six faces of four vertices. Faces share no corners, since each vertex carries the normal of its
// own face: 24 vertices of 6 floats and 36 indices.
FixtureModel cubeModel()
{
    FixtureModel model;
    model.attributes = {{3, "VERTEX_ATTRIB_POSITION"}, {3, "VERTEX_ATTRIB_NORMAL"}};
    // One face per axis direction: normal n, two in-plane axes u and v.
    const float faces[6][9] = {
        {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, -1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0},
        {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, -1},  {0, -1, 0, 1, 0, 0, 0, 0, 1},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int f = 0; f < 6; ++f) {
        const float* n = faces[f];
        const float* u = faces[f] + 3;
        const float* v = faces[f] + 6;
        for (const auto& c : corners) {
            // For the first face, corner (-1, -1) gives (0, 0, 1) - (1, 0, 0) - (0, 1, 0) = (-1,
            // -1, 1).
            for (int k = 0; k < 3; ++k) model.vertices.push_back(n[k] + c[0] * u[k] + c[1] * v[k]);
            for (int k = 0; k < 3; ++k) model.vertices.push_back(n[k]);
        }
        const auto base = static_cast<std::uint16_t>(f * 4);
        // In each face the cross product of u and v is n, so both triangles run counterclockwise
        // seen from outside. The last face has base 20 and ends at index 23.
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) model.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    return model;
}

// Three columns of two vertices along x, 13 floats each, numbered column * 2 + row. Column 1, row
// 1 is vertex 3: position (1, 0.5, 0), texture coordinate (0.5, 1), weights (0.5, 0.5, 0, 0).
FixtureModel skinnedStripModel()
{
    FixtureModel model;
    model.skinned = true;
    model.attributes = {{3, "VERTEX_ATTRIB_POSITION"},
                        {2, "VERTEX_ATTRIB_TEX_COORD"},
                        {4, "VERTEX_ATTRIB_BLEND_WEIGHT"},
                        {4, "VERTEX_ATTRIB_BLEND_INDEX"}};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 2; ++row) {
            const float x = static_cast<float>(column);
            // Each pair adds up to 1: the first column follows bone 0, the last one bone 1, the
            // middle one both equally. Bones 0 and 1 are root and tip, the order in which the
            // writers list them.
            const float weights[3][2] = {{1, 0}, {0.5f, 0.5f}, {0, 1}};
            model.vertices.insert(model.vertices.end(), {x, static_cast<float>(row) * 0.5f, 0.0f});
            model.vertices.insert(model.vertices.end(), {x / 2.0f, static_cast<float>(row)});
            model.vertices.insert(model.vertices.end(), {weights[column][0], weights[column][1], 0, 0});
            model.vertices.insert(model.vertices.end(), {0, 1, 0, 0});
        }
    }
    model.indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    return model;
}

std::string toC3t(const FixtureModel& model)
{
    using namespace model_fixtures;
    std::ostringstream out;
    out << "{\"version\":\"0.7\",\"meshes\":[{\"attributes\":" << jsonAttributes(model);
    out << ",\"vertices\":" << jsonList(model.vertices) << ",\"parts\":[{\"id\":\"part0\",\"indices\":"
        << jsonList(model.indices) << "}]}],";
    out << "\"materials\":[{\"id\":\"mat0\"}],\"nodes\":[";
    // The skeleton is a node tree of its own ahead of the mesh node, whose part refers to the
    // bones by name.
    if (model.skinned) {
        out << "{\"id\":\"root\",\"skeleton\":true,\"transform\":" << jsonNumbers(kIdentity, 16)
            << ",\"children\":[{\"id\":\"tip\",\"transform\":" << jsonNumbers(kTipRest, 16) << "}]},";
        out << "{\"id\":\"strip\",\"skeleton\":false,\"transform\":" << jsonNumbers(kIdentity, 16)
            << ",\"parts\":[{\"meshpartid\":\"part0\",\"materialid\":\"mat0\",\"bones\":["
            << "{\"node\":\"root\",\"transform\":" << jsonNumbers(kIdentity, 16) << "},"
            << "{\"node\":\"tip\",\"transform\":" << jsonNumbers(kTipInverseBind, 16) << "}]}]}";
    } else {
        out << "{\"id\":\"cube\",\"skeleton\":false,\"transform\":" << jsonNumbers(kIdentity, 16)
            << ",\"parts\":[{\"meshpartid\":\"part0\",\"materialid\":\"mat0\"}]}";
    }
    out << "]";
    if (model.skinned) out << ",\"animations\":" << jsonClips(model);
    out << "}";
    return out.str();
}

// Writes one mesh body with counts beside its arrays and no part id. The vertexsize value counts
// floats, not vertices: 144 for the cube. arrayVersion changes both the form of the version and
// that of the material entry.
std::string toOldC3t(const FixtureModel& model, bool arrayVersion)
{
    using namespace model_fixtures;
    std::ostringstream out;
    out << "{\"version\":" << (arrayVersion ? "[0,2]" : "\"0.2\"");
    out << ",\"mesh\":[{\"attributes\":" << jsonAttributes(model) << ",\"body\":[{\"vertexsize\":"
        << model.vertices.size() << ",\"vertices\":" << jsonList(model.vertices)
        << ",\"indexnum\":" << model.indices.size() << ",\"indices\":" << jsonList(model.indices) << "}]}]";
    out << ",\"material\":[" << (arrayVersion ? "{\"base\":[{\"filename\":\"skin.png\"}]}" : "{\"textures\":\"skin.png\"}")
        << "]";
    if (model.skinned) {
        // The skin list has two entries: the deforming bones with their bind matrices, then the
        // bone tree from the root down.
        out << ",\"skin\":[{\"bones\":[{\"node\":\"root\",\"bindshape\":" << jsonNumbers(kIdentity, 16)
            << "},{\"node\":\"tip\",\"bindshape\":" << jsonNumbers(kTipInverseBind, 16) << "}]},"
            << "{\"id\":\"root\",\"tansform\":" << jsonNumbers(kIdentity, 16)
            << ",\"children\":[{\"id\":\"tip\",\"tansform\":" << jsonNumbers(kTipRest, 16) << "}]}]";
        out << ",\"animation\":" << jsonClips(model);
    }
    out << "}";
    return out.str();
}

std::string toC3b(const FixtureModel& model)
{
    using namespace model_fixtures;
    Bytes mesh;
    mesh.u32(1);
    mesh.u32(static_cast<std::uint32_t>(model.attributes.size()));
    for (const auto& attribute : model.attributes) {
        mesh.u32(static_cast<std::uint32_t>(attribute.size));
        mesh.text("GL_FLOAT");
        mesh.text(attribute.name);
    }
    mesh.u32(static_cast<std::uint32_t>(model.vertices.size()));
    mesh.floats(model.vertices.data(), static_cast<int>(model.vertices.size()));
    mesh.u32(1);
    mesh.text("part0");
    writeIndices(mesh, model.indices);
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    mesh.floats(box, 6);

    Bytes material;
    material.u32(1);
    material.text("mat0");
    for (int i = 0; i < 14; ++i) material.f32(0);
    material.u32(0);

    Bytes nodes;
    // Appends to nodes, so it has to be called where a node's parts belong: after its matrix and
    // before its child count.
    auto part = [&](const char* meshPart, bool bones) {
        nodes.u32(1);
        nodes.text(meshPart);
        nodes.text("mat0");
        nodes.u32(bones ? 2 : 0);
        if (bones) {
            nodes.text("root");
            nodes.floats(kIdentity, 16);
            nodes.text("tip");
            nodes.floats(kTipInverseBind, 16);
        }
        nodes.u32(0);
    };
    if (model.skinned) {
        // Counts only the top nodes, root and strip. A child is written inside its parent: root
        // has no parts and one child, so tip comes next, and the strip after it.
        nodes.u32(2);
        nodes.text("root");
        nodes.u8(1);
        nodes.floats(kIdentity, 16);
        nodes.u32(0);
        nodes.u32(1);
        nodes.text("tip");
        nodes.u8(0);
        nodes.floats(kTipRest, 16);
        nodes.u32(0);
        nodes.u32(0);
        nodes.text("strip");
        nodes.u8(0);
        nodes.floats(kIdentity, 16);
        part("part0", true);
        nodes.u32(0);
    } else {
        nodes.u32(1);
        nodes.text("cube");
        nodes.u8(0);
        nodes.floats(kIdentity, 16);
        part("part0", false);
        nodes.u32(0);
    }

    Bytes animation = clipStart(model);
    for (int k = 1; k >= 0; --k) {
        // Only a translation follows the flag byte, so a key takes 4 + 1 + 12 = 17 bytes. With the
        // 27 from clipStart the section has the 61 bytes the truncation test counts on.
        animation.f32(kTipKeys[k].time);
        animation.u8(0x4);
        animation.floats(kTipKeys[k].translation, 3);
    }

    std::vector<Section> sections = {{"mesh", 34, &mesh}, {"material", 16, &material}, {"nodes", 2, &nodes}};
    // The clip goes last, so a file cut inside it still holds the whole model.
    if (model.skinned) sections.push_back({"moveanimation", 3, &animation});
    return bundleOf(0, 7, sections);
}

std::string toOldC3b(const FixtureModel& model, int minorVersion)
{
    using namespace model_fixtures;
    Bytes mesh;
    mesh.u32(static_cast<std::uint32_t>(model.attributes.size()));
    for (const auto& attribute : model.attributes) {
        // The usage code comes first and the size second, the reverse of toC3b, which also writes
        // names instead of codes.
        mesh.u32(usageCodeOf(attribute.name));
        mesh.u32(static_cast<std::uint32_t>(attribute.size));
    }
    mesh.u32(static_cast<std::uint32_t>(model.vertices.size()));
    mesh.floats(model.vertices.data(), static_cast<int>(model.vertices.size()));
    writeIndices(mesh, model.indices);

    Bytes material;
    // Only version 0.2 counts its materials. A test steps back from the path to the indices of a
    // 0.1 file and relies on there being no count.
    if (minorVersion == 2) material.u32(1);
    material.text("skin.png");

    Bytes skin;
    skin.text("skin");
    skin.floats(kIdentity, 16);
    skin.u32(2);
    skin.text("root");
    skin.floats(kIdentity, 16);
    skin.text("tip");
    skin.floats(kTipInverseBind, 16);
    // The bone tree: the top bone with its matrix, then the number of further bones, each given by
    // its own name, its parent's name and its matrix.
    skin.text("root");
    skin.floats(kIdentity, 16);
    skin.u32(1);
    skin.text("tip");
    skin.text("root");
    skin.floats(kTipRest, 16);

    // Every key holds a rotation, a scale and a translation, without flags.
    Bytes animation = clipStart(model);
    for (int k = 1; k >= 0; --k) {
        const float rotation[4] = {0, 0, 0, 1};
        const float scale[3] = {1, 1, 1};
        animation.f32(kTipKeys[k].time);
        animation.floats(rotation, 4);
        animation.floats(scale, 3);
        animation.floats(kTipKeys[k].translation, 3);
    }

    std::vector<Section> sections = {{"mesh", 34, &mesh}, {"material", 16, &material}};
    if (model.skinned) {
        sections.push_back({"skin", 36, &skin});
        sections.push_back({"animations", 3, &animation});
    }
    return bundleOf(0, static_cast<std::uint8_t>(minorVersion), sections);
}

std::string toObj(const FixtureModel& model)
{
    std::ostringstream out;
    out << "o cube\n";
    // Position and normal, as cubeModel lays them out; the strip's 13 floats per vertex do not fit
    // this writer.
    const std::size_t stride = 6;
    const std::size_t count = model.vertices.size() / stride;
    for (std::size_t i = 0; i < count; ++i) {
        const float* v = &model.vertices[i * stride];
        out << "v " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float* v = &model.vertices[i * stride];
        out << "vn " << v[3] << ' ' << v[4] << ' ' << v[5] << '\n';
    }
    for (std::size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        out << "f";
        for (int k = 0; k < 3; ++k) {
            // OBJ counts from 1, and positions and normals are listed in the same vertex order, so
            // one number serves both: indices 0, 1, 2 become "f 1//1 2//2 3//3".
            const int index = model.indices[t + k] + 1;
            out << ' ' << index << "//" << index;
        }
        out << '\n';
    }
    return out.str();
}

std::string writeFixtureFile(const std::string& name, const std::string& contents)
{
    // The process id in the folder name keeps test programs that run side by side out of each
    // other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("model3d-fixtures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    // The temporary stream closes at the end of this statement, so its contents are flushed before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

}  // namespace engine::test
