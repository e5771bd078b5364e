#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "3d/PointLight.h"
#include "3d/SpotLight.h"
#include "3d/Sprite3D.h"
#include "StudioTestSupport.h"
#include "particle3d/pu/PUParticleSystem3D.h"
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
    Node* createFromXml(NodeReaderProtocol* reader, const char* xml)
    {
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
        builder.Clear();
        builder.Finish(reader->createOptionsWithFlatBuffers(document.RootElement(), &builder));
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
        EXPECT_TRUE(reader->verifyOptions(verifier, table));
        return reader->createNodeWithFlatBuffers(table);
    }

    flatbuffers::FlatBufferBuilder builder;
};

TEST_F(Reader3D, a_particle_node_loads_its_script_and_starts_or_stays_empty_without_it)
{
    const std::string script = std::string(std::getenv("COPPER_TEST_SOURCE_DIR") ? std::getenv("COPPER_TEST_SOURCE_DIR") : ".") +
                               "/tests/particle3d/fixtures/effects/scripts/flame.pu";
    const std::string xml = "<AbstractNodeData Name=\"fire\"><Position3D X=\"4\" Y=\"5\" Z=\"6\"/>"
                            "<FileData Path=\"" + script + "\"/></AbstractNodeData>";
    auto* system = dynamic_cast<PUParticleSystem3D*>(createFromXml(Particle3DReader::getInstance(), xml.c_str()));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "fire");
    EXPECT_EQ(system->getPosition3D(), Vec3(0, 0, 6));  // the common 2D position is applied over x and y
    ASSERT_GT(system->getChildrenCount(), 0u);  // the script's techniques
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Running);

    auto* empty = dynamic_cast<PUParticleSystem3D*>(createFromXml(
        Particle3DReader::getInstance(), R"(<AbstractNodeData><FileData Path="no-such-effect.pu"/></AbstractNodeData>)"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(empty->getState(), ParticleSystem3D::State::Running);
}

TEST_F(Reader3D, a_light_node_holds_one_light_of_the_stored_kind)
{
    Node* holder = createFromXml(Light3DReader::getInstance(),
                                 R"(<AbstractNodeData Name="lamp" Type="SPOT" Flag="LIGHT2" Intensity="0.5"
                                        Range="100" OuterAngle="60" Enable="True">
                                      <Position X="1" Y="2"/><Position3D X="7" Y="8" Z="3"/></AbstractNodeData>)");
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* spot = dynamic_cast<SpotLight*>(holder->getChildren().at(0));
    ASSERT_NE(spot, nullptr);
    EXPECT_NEAR(spot->getOuterAngle(), 0.5236f, 1e-4f);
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
    struct Case {
        const char* xml;
        std::uint32_t lightMask;
    };
    const Case cases[] = {
        {R"(<AbstractNodeData Name="m" RunAction3D="True" IsFlipped="True"><FileData Path="missing.c3b"/></AbstractNodeData>)", 1},
        {R"(<AbstractNodeData Name="m" LightFlag="LIGHT2"><Scale3D X="2" Y="3" Z="4"/></AbstractNodeData>)", 4},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(node->getCameraMask(), 2);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 5.0f);
    EXPECT_NEAR(node->getRotation3D().y, 90.0f, 1e-3f);
}

TEST_F(Reader3D, a_user_camera_keeps_its_default_brush_without_a_complete_sky_box)
{
    auto* camera = dynamic_cast<Camera*>(createFromXml(
        UserCameraReader::getInstance(),
        R"(<AbstractNodeData Name="eye" Fov="45" CameraFlagData="65538" SkyBoxEnabled="True">
             <ClipPlane X="2" Y="500"/><LeftImage Path="missing.png"/></AbstractNodeData>)"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getCameraFlag(), 2);  // low 16 bits
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 500.0f);
    EXPECT_EQ(camera->getName(), "eye");
    EXPECT_EQ(camera->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
}

}  // namespace
}  // namespace engine::studio::test
