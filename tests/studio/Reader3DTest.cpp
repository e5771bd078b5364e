/*
 * Feeds small editor XML elements to the 3D node readers and checks the nodes that come back,
 * including what is left when a named resource is absent. An element is converted to a FlatBuffers
 * table, the table is verified, and the node is created from that same table. The sky-box cases
 * add generated face images on the search path and compare pixels drawn by camera brushes. They
 * also depend on a scene brush held statically by the scene root's reader, so it is set up by
 * loading a root first and cleared after each of those tests.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3d/PointLight.h"
#include "3d/SpotLight.h"
#include "3d/Sprite3D.h"
#include "StudioTestSupport.h"
#include "image/Image.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "studio/ComExtensionData.h"
#include "studio/GameNode3DReader.h"
#include "studio/Light3DReader.h"
#include "studio/Node3DReader.h"
#include "studio/Particle3DReader.h"
#include "studio/Sprite3DReader.h"
#include "studio/UserCameraReader.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"

namespace engine::studio::test {
namespace {

// Converts an editor element with `reader` (as the layout compiler does), verifies the table
// and creates the node from it.
class Reader3D : public StudioFixture {
protected:
    // Runs both halves of a reader in one go, so a field written under one slot and read from
    // another shows up as a wrong node. The raw node is returned unchecked, and callers cast it
    // and assert on the result before use.
    Node* createFromXml(NodeReaderProtocol* reader, const char* xml)
    {
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
        // The builder is reused when a test calls this more than once. FlatBuffers does not allow
        // building on after Finish, so the earlier buffer has to be dropped first.
        builder.Clear();
        builder.Finish(reader->createOptionsWithFlatBuffers(document.RootElement(), &builder));
        // The table points into the builder's own memory and is valid only until the next Clear,
        // that is, until the next call of this function.
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
        // An EXPECT rather than an ASSERT, because the fatal form returns without a value and
        // cannot be used in a function that returns a node.
        EXPECT_TRUE(reader->verifyOptions(verifier, table));
        return reader->createNodeWithFlatBuffers(table);
    }

    // Owns the bytes of the last converted element, so the table stays readable while the node is
    // created from it.
    flatbuffers::FlatBufferBuilder builder;
};

TEST_F(Reader3D, a_particle_node_loads_its_script_and_starts_or_stays_empty_without_it)
{
    // The script is located from the source directory given in the environment. Without that
    // variable the path is relative, and the test then has to run from the source root.
    const std::string script = std::string(std::getenv("COPPER_TEST_SOURCE_DIR") ? std::getenv("COPPER_TEST_SOURCE_DIR") : ".") +
                               "/tests/particle3d/fixtures/effects/scripts/flame.pu";
    // An ordinary string instead of a raw literal, since the script's path is only known at run
    // time.
    const std::string xml = "<AbstractNodeData Name=\"fire\"><Position3D X=\"4\" Y=\"5\" Z=\"6\"/>"
                            "<FileData Path=\"" + script + "\"/></AbstractNodeData>";
    auto* system = dynamic_cast<PUParticleSystem3D*>(createFromXml(Particle3DReader::getInstance(), xml.c_str()));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "fire");
    EXPECT_EQ(system->getPosition3D(), Vec3(0, 0, 6));  // the common 2D position is applied over x and y
    // Fatal because the running state below says nothing about loading: the node without a script
    // reports it as well.
    ASSERT_GT(system->getChildrenCount(), 0u);  // the script's techniques
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Running);

    // An effect file that cannot be found still yields a particle system, with no children but
    // already running, so callers get a node rather than null.
    auto* empty = dynamic_cast<PUParticleSystem3D*>(createFromXml(
        Particle3DReader::getInstance(), R"(<AbstractNodeData><FileData Path="no-such-effect.pu"/></AbstractNodeData>)"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(empty->getState(), ParticleSystem3D::State::Running);
}

TEST_F(Reader3D, a_light_node_holds_one_light_of_the_stored_kind)
{
    // Carries both a 2D and a 3D position with different x and y, so the check on the holder's
    // position can tell which of them was applied last.
    Node* holder = createFromXml(Light3DReader::getInstance(),
                                 R"(<AbstractNodeData Name="lamp" Type="SPOT" Flag="LIGHT2" Intensity="0.5"
                                        Range="100" OuterAngle="60" Enable="True">
                                      <Position X="1" Y="2"/><Position3D X="7" Y="8" Z="3"/></AbstractNodeData>)");
    // The light is a child of the returned node. Name and position belong to the holder, while
    // type, flag, intensity and angle belong to the light.
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* spot = dynamic_cast<SpotLight*>(holder->getChildren().at(0));
    ASSERT_NE(spot, nullptr);
    // The record gives the full cone in degrees and the light holds half of it in radians: 60 / 2
    // = 30 degrees, which is 0.5236.
    EXPECT_NEAR(spot->getOuterAngle(), 0.5236f, 1e-4f);
    // The flag is a bit, not an index: LIGHT2 is 1 << 2 = 4.
    EXPECT_EQ(spot->getLightFlag(), 4u);
    EXPECT_TRUE(spot->isEnabled());
    EXPECT_FLOAT_EQ(spot->getIntensity(), 0.5f);
    // The common options' 2D position is applied over the 3D one; z stays.
    EXPECT_EQ(holder->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_EQ(holder->getName(), "lamp");

    // Only a type: a point light switched off, with intensity, range and flag 0.
    Node* bare = createFromXml(Light3DReader::getInstance(), R"(<AbstractNodeData Type="POINT"/>)");
    auto* point = dynamic_cast<PointLight*>(bare->getChildren().at(0));
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->isEnabled());
    EXPECT_EQ(point->getIntensity(), 0.0f);
    EXPECT_EQ(point->getLightFlag(), 0u);
}

TEST_F(Reader3D, a_model_node_without_its_file_is_an_empty_sprite_with_its_options)
{
    // One model record and the light mask expected of it. A record without LightFlag gives mask 1,
    // and LIGHT2 gives 4.
    struct Case {
        const char* xml;
        std::uint32_t lightMask;
    };
    const Case cases[] = {
        {R"(<AbstractNodeData Name="m" RunAction3D="True" IsFlipped="True"><FileData Path="missing.c3b"/></AbstractNodeData>)", 1},
        {R"(<AbstractNodeData Name="m" LightFlag="LIGHT2"><Scale3D X="2" Y="3" Z="4"/></AbstractNodeData>)", 4},
    };
    for (const Case& c : cases) {
        // Neither record leads to a loaded model: the first names a file that does not exist, the
        // second names none. Both must still give a sprite, and the first must also cope with
        // RunAction3D without any animation to run.
        auto* sprite = dynamic_cast<Sprite3D*>(createFromXml(Sprite3DReader::getInstance(), c.xml));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->getMeshes().empty());
        EXPECT_EQ(sprite->getLightMask(), c.lightMask);
        EXPECT_EQ(sprite->getName(), "m");
    }
}

TEST_F(Reader3D, a_3d_node_applies_its_transform_and_camera_mask_to_its_children)
{
    Node* node = createFromXml(Node3DReader::getInstance(),
                               R"(<AbstractNodeData Name="n" CameraFlagMode="USER1">
                                    <Rotation3D X="0" Y="90" Z="0"/><Scale3D X="2" Y="2" Z="5"/></AbstractNodeData>)");
    // USER1 is the second camera bit, so the mask is 2.
    EXPECT_EQ(node->getCameraMask(), 2);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 5.0f);
    // Compared with a tolerance, as an angle may pick up rounding on its way through the node.
    EXPECT_NEAR(node->getRotation3D().y, 90.0f, 1e-3f);
}

TEST_F(Reader3D, a_user_camera_keeps_its_default_brush_without_a_complete_sky_box)
{
    auto* camera = dynamic_cast<Camera*>(createFromXml(
        UserCameraReader::getInstance(),
        R"(<AbstractNodeData Name="eye" Fov="45" CameraFlagData="65538" SkyBoxEnabled="True">
             <ClipPlane X="2" Y="500"/><LeftImage Path="missing.png"/></AbstractNodeData>)"));
    ASSERT_NE(camera, nullptr);
    // 65538 is 65536 + 2, so dropping everything above the low 16 bits leaves 2.
    EXPECT_EQ(camera->getCameraFlag(), 2);  // low 16 bits
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 500.0f);
    EXPECT_EQ(camera->getName(), "eye");
    // SkyBoxEnabled alone is not enough. Only the left face is named here, and its file is
    // missing, so the depth brush remains.
    EXPECT_EQ(camera->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
}

// Six solid sky-box faces written as "sky_px.png" ... "sky_nz.png" in a folder on the search
// path, for scenes that define a sky box.
class SceneSkyBox : public Reader3D {
protected:
    // The process id in the folder name keeps test processes running at the same time from
    // overwriting or deleting each other's faces.
    void SetUp() override
    {
        Reader3D::SetUp();
        folder = std::filesystem::temp_directory_path() / ("sky-faces-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Names and colours are paired by index, so both arrays must keep the same face order.
        for (std::size_t face = 0; face < kFaceFiles.size(); ++face) writeFace(kFaceFiles[face], kFaceColors[face]);
        FileUtils::getInstance()->addSearchPath(folder.string());
    }

    // The scene brush is static and would otherwise reach cameras created by later tests. It is
    // cleared while the base fixture is still set up, and the files go last.
    void TearDown() override
    {
        GameNode3DReader::clearSceneBrush();
        Reader3D::TearDown();
        std::filesystem::remove_all(folder);
    }

    void writeFace(const char* name, const engine::test::Rgba& color)
    {
        std::vector<unsigned char> pixels;
        // Sixteen copies of a four-byte colour give the 64 bytes of a 4 × 4 image with 8 bits per
        // channel.
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
        // Created with new, so this function holds a reference and gives it up with release below.
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 4, 4, 8));
        EXPECT_TRUE(image->saveToFile((folder / name).string(), false));
        image->release();
    }

    // What the camera's background brush draws at the middle of the surface.
    engine::test::Rgba backgroundSeenBy(Camera* camera)
    {
        glViewport(0, 0, 64, 64);
        // Opaque black is none of the face colours, so a brush that draws nothing cannot pass for
        // a face.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera->getBackgroundBrush()->drawBackground(camera);
        const engine::test::Rgba pixel = engine::test::readPixel(32, 32);
        // Culling and depth testing are switched off again so that the next background or test
        // does not inherit them.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        return pixel;
    }

    // +x, -x, +y, -y, +z, -z
    static constexpr std::array<const char*, 6> kFaceFiles = {"sky_px.png", "sky_nx.png", "sky_py.png",
                                                              "sky_ny.png", "sky_pz.png", "sky_nz.png"};
    // Six different colours, so a single pixel tells which face was drawn.
    const std::array<engine::test::Rgba, 6> kFaceColors = {{{255, 0, 0, 255}, {0, 255, 0, 255},
                                                            {0, 0, 255, 255}, {255, 255, 0, 255},
                                                            {255, 0, 255, 255}, {0, 255, 255, 255}}};
    std::filesystem::path folder;
};

TEST_F(SceneSkyBox, cameras_without_a_sky_box_of_their_own_show_the_scene_sky_box)
{
    Node* root = CSLoader::createNode("sky_scene.csb");
    ASSERT_NE(root, nullptr);
    // The scene root takes its name and custom property only.
    EXPECT_EQ(root->getName(), "world");
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    auto* extension = dynamic_cast<ComExtensionData*>(root->getComponent(ComExtensionData::COMPONENT_NAME));
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->getCustomProperty(), "sky=on");

    auto* eye = dynamic_cast<Camera*>(root->getChildByName("eye"));
    auto* own = dynamic_cast<Camera*>(root->getChildByName("own"));
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(GameNode3DReader::getSceneBrush(), nullptr);
    // Compared by address: the camera must share the scene's brush, not hold an equal copy.
    EXPECT_EQ(eye->getBackgroundBrush(), GameNode3DReader::getSceneBrush());
    EXPECT_NE(own->getBackgroundBrush(), GameNode3DReader::getSceneBrush());
    EXPECT_EQ(own->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::SKYBOX);
    // Both look down -z: the scene's -z face, and the camera's own (the scene's +z face).
    EXPECT_EQ(backgroundSeenBy(eye), kFaceColors[5]);
    // The camera's own box shows magenta where the scene's shows cyan, so the two pixel checks
    // cannot both pass with one shared brush.
    EXPECT_EQ(backgroundSeenBy(own), kFaceColors[4]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A position given to the scene root is not its own (the layout compiler refuses it).
    Node* placed = createFromXml(GameNode3DReader::getInstance(),
                                 R"(<AbstractNodeData Name="placed"><Position X="40" Y="50"/></AbstractNodeData>)");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), Vec2(0, 0));
}

TEST_F(SceneSkyBox, a_scene_root_with_a_missing_face_clears_the_scene_sky_box)
{
    // Five of the six faces. Each record adds the back face itself, which lets one case break only
    // that face.
    const std::string faces = R"(<LeftImage Path="sky_px.png"/><RightImage Path="sky_nx.png"/>
                                 <UpImage Path="sky_py.png"/><DownImage Path="sky_ny.png"/>
                                 <ForwardImage Path="sky_pz.png"/>)";
    const std::string complete =
        "<AbstractNodeData SkyBoxEnabled=\"True\">" + faces + "<BackImage Path=\"sky_nz.png\"/></AbstractNodeData>";
    struct Case {
        const char* what;
        std::string root;
    };
    const Case cases[] = {
        {"a missing face", "<AbstractNodeData SkyBoxEnabled=\"True\">" + faces + "<BackImage Path=\"no_such.png\"/></AbstractNodeData>"},
        {"an invalid sky box", "<AbstractNodeData SkyBoxEnabled=\"True\" SkyBoxValid=\"False\">" + faces +
                                   "<BackImage Path=\"sky_nz.png\"/></AbstractNodeData>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, because the case before it has cleared the brush. Without a
        // brush in place first, the null check below would prove nothing.
        createFromXml(GameNode3DReader::getInstance(), complete.c_str());
        ASSERT_NE(GameNode3DReader::getSceneBrush(), nullptr);
        createFromXml(GameNode3DReader::getInstance(), c.root.c_str());
        EXPECT_EQ(GameNode3DReader::getSceneBrush(), nullptr);
        // With the scene brush gone, an empty camera record has nothing to take over and falls
        // back to the depth brush.
        auto* camera = dynamic_cast<Camera*>(createFromXml(UserCameraReader::getInstance(), "<AbstractNodeData/>"));
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    }
}

}  // namespace
}  // namespace engine::studio::test
