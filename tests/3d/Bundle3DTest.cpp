/*
 * Feeds models to the bundle loader and checks what comes out: the same records from each file
 * layout, and a refusal for damaged input. The models come from the fixture writers as strings;
 * loadBundle and loadObjText turn them into meshes, materials and nodes, which the tests compare
 * with the fixture's own vertices and indices. The damage tests cut or patch bytes at positions
 * worked out from the writers' layouts, so a change to a writer's field order or sizes has to be
 * carried into the offsets here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "3d/Bundle3D.h"
#include "3d/BundleReader.h"
#include "3d/ModelFixtures.h"
#include "base/Data.h"

namespace engine::test {
namespace {

Data bytesOf(const std::string& text)
{
    Data data;
    // The size is passed along because a binary bundle holds zero bytes, the first of them right
    // after the letters "C3B", and would end there as a C string.
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::int64_t>(text.size()));
    return data;
}

// What one load produced. The lists can be partly filled when loaded is false, so tests look at
// loaded first.
struct LoadedModel {
    bool loaded = false;
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
};

// Loads a bundle from memory the way a sprite does: header, meshes, materials, nodes.
LoadedModel loadBundle(const std::string& name, const std::string& contents)
{
    LoadedModel model;
    Bundle3D* bundle = Bundle3D::create();
    // The chain stops at the first failure: a model whose materials cannot be read keeps its
    // meshes but gets no nodes.
    model.loaded = bundle->loadFromBytes(name, bytesOf(contents)) && bundle->loadMeshDatas(model.meshes) &&
                   bundle->loadMaterials(model.materials) && bundle->loadNodes(model.nodes);
    Bundle3D::destroy(bundle);
    return model;
}

LoadedModel loadObjText(const std::string& text)
{
    LoadedModel model;
    model.loaded = Bundle3D::loadObjFromText(model.meshes, model.materials, model.nodes, text, "/nonexistent/", "");
    return model;
}

TEST(BundleReader, reads_only_whole_items_and_never_moves_outside_the_buffer)
{
    const std::uint8_t bytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    BundleReader reader;
    reader.attach(bytes, sizeof(bytes));
    std::uint32_t values[3] = {};
    // Two whole items and two bytes of a third: the short read is reported as such.
    EXPECT_EQ(reader.read(values, 4, 3), 2u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(reader.remaining(), 0);
    // The buffer has 10 bytes, so 11 from the start lies past its end and -1 before its start.
    EXPECT_FALSE(reader.seek(11, 0));
    EXPECT_FALSE(reader.seek(-1, 0));
    // Origin 2 counts from the end: 10 - 2 = 8. Origin 3 is unknown and refused even for a
    // distance of 0.
    EXPECT_TRUE(reader.seek(-2, 2));
    EXPECT_EQ(reader.tell(), 8u);
    EXPECT_FALSE(reader.seek(0, 3));
}

TEST(BundleReader, text_longer_than_the_bytes_left_is_empty_and_consumes_only_its_count)
{
    const std::uint8_t bytes[] = {200, 0, 0, 0, 'a', 'b'};
    BundleReader reader;
    reader.attach(bytes, sizeof(bytes));
    // The count says 200 but only 2 bytes follow. The reader stays at 4, right behind the count,
    // instead of skipping past the buffer.
    EXPECT_EQ(reader.readText(), "");
    EXPECT_EQ(reader.tell(), 4u);
}

struct ModelForm {
    const char* name;
    std::string contents;
};

// The model in every bundle layout: the current ones and the four old ones.
std::vector<ModelForm> bundleForms(const FixtureModel& model)
{
    // The loader goes by the extension, so each name must match its contents. The "old" prefix is
    // what the material test picks its forms by.
    return {{"current.c3t", toC3t(model)},         {"current.c3b", toC3b(model)},
            {"old-0.2.c3t", toOldC3t(model, false)}, {"old-array.c3t", toOldC3t(model, true)},
            {"old-0.1.c3b", toOldC3b(model, 1)},    {"old-0.2.c3b", toOldC3b(model, 2)}};
}

TEST(ModelFormats, the_cube_reads_into_the_same_records_from_each_form)
{
    const FixtureModel cube = cubeModel();
    std::vector<std::pair<std::string, LoadedModel>> forms;
    for (const ModelForm& form : bundleForms(cube)) forms.emplace_back(form.name, loadBundle(form.name, form.contents));
    forms.emplace_back("cube.obj", loadObjText(toObj(cube)));
    for (const auto& [name, model] : forms) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(model.loaded);
        ASSERT_EQ(model.meshes.meshDatas.size(), 1u);
        const MeshData& mesh = *model.meshes.meshDatas[0];
        EXPECT_EQ(mesh.vertexByteSize(), 24);
        ASSERT_EQ(mesh.attributes.size(), 2u);
        EXPECT_EQ(mesh.attributes[0].attribSlot, 0);
        EXPECT_EQ(mesh.attributes[1].attribSlot, 6);
        EXPECT_EQ(mesh.vertices, cube.vertices);
        ASSERT_EQ(mesh.partIndices.size(), 1u);
        EXPECT_EQ(mesh.partIndices[0], cube.indices);
        ASSERT_EQ(mesh.partAABBs.size(), 1u);
        // Of the bundle and OBJ writers only toC3b stores a box; for the other forms it has to
        // come from the vertices, which reach from -1 to 1 on each axis.
        EXPECT_EQ(mesh.partAABBs[0].min, Vec3(-1, -1, -1));
        EXPECT_EQ(mesh.partAABBs[0].max, Vec3(1, 1, 1));
        ASSERT_EQ(model.nodes.nodes.size(), 1u);
        ASSERT_EQ(model.nodes.nodes[0]->modelParts.size(), 1u);
        // The old layouts' one part has no id, and so has the node part that draws it.
        EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->meshPartId, mesh.partIds.empty() ? "" : mesh.partIds[0]);
    }
}

TEST(ModelFormats, old_layouts_take_one_diffuse_texture_from_the_model_folder)
{
    for (const ModelForm& form : bundleForms(skinnedStripModel())) {
        // Keeps the names that start with "old": rfind with position 0 can match only at the
        // front.
        if (std::string(form.name).rfind("old", 0) != 0) continue;
        SCOPED_TRACE(form.name);
        const LoadedModel model = loadBundle(std::string("models/") + form.name, form.contents);
        ASSERT_TRUE(model.loaded);
        ASSERT_EQ(model.materials.materials.size(), 1u);
        const MaterialData& material = model.materials.materials[0];
        EXPECT_EQ(material.id, "");
        ASSERT_NE(material.getTextureData(TextureUsage::Diffuse), nullptr);
        // The file holds just "skin.png"; the folder comes from the bundle's own name.
        EXPECT_EQ(material.getTextureData(TextureUsage::Diffuse)->filename, "models/skin.png");
        EXPECT_EQ(model.meshes.meshDatas[0]->partIds, std::vector<std::string>{});
        EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->materialId, "");
    }
}

TEST(ModelFormats, the_skinned_strip_reads_its_skeleton_skin_and_sorted_clip_from_every_bundle_layout)
{
    for (const auto& [name, contents] : bundleForms(skinnedStripModel())) {
        SCOPED_TRACE(name);
        const LoadedModel model = loadBundle(name, contents);
        ASSERT_TRUE(model.loaded);
        // The slots the skinning program reads: position, texture coordinate, weights, indices.
        std::vector<std::pair<int, int>> slots;
        for (const VertexAttribDesc& attribute : model.meshes.meshDatas.at(0)->attributes) {
            slots.emplace_back(attribute.attribSlot, attribute.componentCount);
        }
        EXPECT_EQ(slots, (std::vector<std::pair<int, int>>{{0, 3}, {2, 2}, {7, 4}, {8, 4}}));
        EXPECT_EQ(model.meshes.meshDatas[0]->vertices, skinnedStripModel().vertices);
        ASSERT_EQ(model.nodes.skeleton.size(), 1u);
        EXPECT_EQ(model.nodes.skeleton[0]->id, "root");
        ASSERT_EQ(model.nodes.skeleton[0]->children.size(), 1u);
        // Element 12 of a matrix is its x translation: the tip rests 1 along x from the root, and
        // its inverse bind matrix below takes that 1 away again.
        EXPECT_EQ(model.nodes.skeleton[0]->children[0]->transform.m[12], 1.0f);
        ASSERT_EQ(model.nodes.nodes.size(), 1u);
        EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->bones, (std::vector<std::string>{"root", "tip"}));
        ASSERT_EQ(model.nodes.nodes[0]->modelParts[0]->inverseBindPoses.size(), 2u);
        EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->inverseBindPoses[1].m[12], -1.0f);

        // The clip needs a second bundle, since loadBundle has already destroyed the one it used.
        Bundle3D* bundle = Bundle3D::create();
        AnimationClipData clip;
        ASSERT_TRUE(bundle->loadFromBytes(name, bytesOf(contents)));
        EXPECT_TRUE(bundle->loadAnimationData("move", &clip));
        ASSERT_EQ(clip.translationTracks["tip"].size(), 2u);
        // Written last key first: the keys come back in time order.
        EXPECT_EQ(clip.translationTracks["tip"][0].time, 0.0f);
        EXPECT_EQ(clip.translationTracks["tip"][1].value, Vec3(1, 2, 0));
        EXPECT_FALSE(bundle->loadAnimationData("missing", &clip));
        Bundle3D::destroy(bundle);
    }
}

TEST(ModelFormats, every_truncation_of_a_binary_bundle_fails_cleanly)
{
    // The 61 bytes below are 27 for the clip's name, length, bone count, bone name and key count,
    // plus 17 for each of two keys. A change to clipStart or to the keys in toC3b changes this
    // number.
    const std::string full = toC3b(skinnedStripModel());
    for (std::size_t length = 0; length < full.size(); ++length) {
        const LoadedModel model = loadBundle("strip.c3b", full.substr(0, length));
            // Cuts inside the last (animation) section, 61 bytes, leave the model itself whole.
        if (model.loaded) EXPECT_GE(length, full.size() - 61) << length;
    }
}

TEST(ModelFormats, every_truncation_of_an_old_binary_bundle_fails_cleanly_or_keeps_its_mesh)
{
    const std::string cube = toOldC3b(cubeModel(), 1);
    for (std::size_t length = 0; length < cube.size(); ++length) {
        // The material's path ends the old cube file and the loader needs it, so no shorter prefix
        // loads.
        EXPECT_FALSE(loadBundle("cube.c3b", cube.substr(0, length)).loaded) << length;
    }
    // The strip's skin and clip follow its mesh and material: a cut skin leaves the model unskinned.
    const std::string strip = toOldC3b(skinnedStripModel(), 2);
    for (std::size_t length = 0; length < strip.size(); ++length) {
        const LoadedModel model = loadBundle("strip.c3b", strip.substr(0, length));
        // A cut may fail the load. What counts is that a model that does load has its mesh and its
        // node.
        if (!model.loaded) continue;
        ASSERT_EQ(model.meshes.meshDatas.size(), 1u) << length;
        ASSERT_EQ(model.nodes.nodes.size(), 1u) << length;
        EXPECT_LE(model.nodes.skeleton.size(), 1u) << length;
    }
}

TEST(ModelFormats, old_skins_that_repeat_or_loop_bones_are_read_without_looping)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::size_t skeletonRoots;
        std::size_t rootChildren;
        std::size_t skinBones;
    };
    const Case cases[] = {
        // The tip lists the root as its child: the root stays the top of the tree.
        {"a loop", "\"id\":\"tip\",", "\"children\":[{\"id\":\"root\"}],\"id\":\"tip\",", 1, 1, 2},
        // The root lists itself as its child.
        {"a self-parent", "\"children\":[{\"id\":\"tip\"", "\"children\":[{\"id\":\"root\"},{\"id\":\"tip\"", 1, 1, 2},
        // Two deforming bones of one name: the skin is refused and the model stays unskinned.
        {"a repeated bone", "{\"node\":\"tip\"", "{\"node\":\"root\"", 0, 0, 0},
    };
    const std::string good = toOldC3t(skinnedStripModel(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        const LoadedModel model = loadBundle("strip.c3t", text);
        ASSERT_TRUE(model.loaded);
        ASSERT_EQ(model.nodes.skeleton.size(), c.skeletonRoots);
        // A refused skin leaves no skeleton, so there is no root to look at.
        if (c.skeletonRoots) EXPECT_EQ(model.nodes.skeleton[0]->children.size(), c.rootChildren);
        ASSERT_EQ(model.nodes.nodes.size(), 1u);
        EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->bones.size(), c.skinBones);
    }
}

TEST(ModelFormats, damaged_declarations_are_refused)
{
    const std::string good = toC3b(cubeModel());
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // The mesh section starts right after the table; its first field is the mesh count.
    // Header: magic and version (6 bytes), table count (4); first entry "mesh": text (8), type (4).
    constexpr std::size_t kMeshOffsetField = 6 + 4 + 8 + 4;
    // In the cube bundle this field sits at byte 22 and holds 63: 10 bytes of header and table
    // entries of 16, 20 and 17 bytes. It is copied out because byte 22 is not aligned for a 32-bit
    // read.
    std::uint32_t meshOffsetValue = 0;
    std::memcpy(&meshOffsetValue, good.data() + kMeshOffsetField, 4);
    const auto meshOffset = static_cast<std::size_t>(meshOffsetValue);
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    cases.push_back({"huge mesh count", patched(meshOffset, 0x7FFFFFFF)});
    cases.push_back({"huge attribute count", patched(meshOffset + 4, 0x40000000)});
    cases.push_back({"section offset past the end", patched(kMeshOffsetField, 0xFFFFFF)});
    std::string badIndex = good;
    // Steps over the part's name and its index count to the low byte of the first index, which
    // turns index 0 into 255.
    const std::size_t firstIndex = badIndex.find("part0") + 5 + 4;
    badIndex[firstIndex] = static_cast<char>(0xFF);  // index 255 of 24 vertices
    cases.push_back({"index past the vertices", badIndex});
    cases.push_back({"wrong magic", "C3X" + good.substr(3)});
    for (const Case& c : cases) EXPECT_FALSE(loadBundle("cube.c3b", c.bytes).loaded) << c.what;

    // Version 0.1 has no material count, so only the 4-byte length of the path lies between the
    // indices and the path. In version 0.2 the distance would be 4 bytes more.
    const std::string oldCube = toOldC3b(cubeModel(), 1);
    std::string oldBadIndex = oldCube;
    // The 36 indices end the mesh section, right before the material's path.
    oldBadIndex[oldCube.find("skin.png") - 4 - 36 * 2] = static_cast<char>(0xFF);
    EXPECT_FALSE(loadBundle("cube.c3b", oldBadIndex).loaded) << "old index past the vertices";

    const std::string oldText = toOldC3t(cubeModel(), true);
    auto withOld = [&](const char* from, const char* to) {
        std::string text = oldText;
        // The text in from has to occur: without a match, replace throws std::out_of_range.
        text.replace(text.find(from), std::strlen(from), to);
        return text;
    };
    // 144 is 24 vertices of 6 floats. Neither 1000000000 nor 143 agrees with the array beside it,
    // and index 24 is one past the last vertex, 23.
    EXPECT_FALSE(loadBundle("cube.c3t", withOld("\"vertexsize\":144", "\"vertexsize\":1000000000")).loaded);
    EXPECT_FALSE(loadBundle("cube.c3t", withOld("\"vertexsize\":144", "\"vertexsize\":143")).loaded);
    EXPECT_FALSE(loadBundle("cube.c3t", withOld("\"indices\":[0,", "\"indices\":[24,")).loaded);

    EXPECT_FALSE(loadBundle("cube.c3t", "{\"version\":\"0.7\",\"meshes\":[").loaded);
    EXPECT_FALSE(loadBundle("cube.c3t", "{\"version\":\"0.7\",\"meshes\":[{\"attributes\":[{\"size\":1e9}]}]}").loaded);
    // Sound contents do not help under an unknown extension.
    EXPECT_FALSE(loadBundle("cube.xyz", good).loaded);
    EXPECT_FALSE(loadObjText("f 1 2 3\n").loaded);  // faces without positions
}

TEST(ModelRecords, skin_bone_indices_count_deforming_bones_first)
{
    SkinBoneData skin;
    skin.addDeformingBone("a");
    skin.addDeformingBone("a");
    skin.addHierarchyBone("b");
    skin.addHierarchyBone("a");
    // "a" counts once and keeps index 0 although it is also added as a hierarchy bone. "b" comes
    // after the one deforming bone, so its index is 1 + 0 = 1. An unknown name gives -1.
    EXPECT_EQ(skin.deformingBones.size(), 1u);
    EXPECT_EQ(skin.indexOfBone("a"), 0);
    EXPECT_EQ(skin.indexOfBone("b"), 1);
    EXPECT_EQ(skin.indexOfBone("c"), -1);
}

TEST(ModelRecords, obj_triangles_are_grouped_into_parts_by_material_with_none_first)
{
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
        "o first\nusemtl b\nf 1 2 3\nusemtl a\nf 2 4 3\n";
    // Without the material library the faces have no material: one part, material "".
    const LoadedModel model = loadObjText(text);
    ASSERT_TRUE(model.loaded);
    ASSERT_EQ(model.meshes.meshDatas.size(), 1u);
    EXPECT_EQ(model.meshes.meshDatas[0]->vertexByteSize(), 12);
    ASSERT_EQ(model.nodes.nodes[0]->modelParts.size(), 1u);
    EXPECT_EQ(model.nodes.nodes[0]->modelParts[0]->materialId, "");
    EXPECT_EQ(model.meshes.meshDatas[0]->partIds, std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace engine::test
