/*
 * Loads small models written out by the fixture and checks what comes of them, either as boxes and
 * meshes right after loading or as pixels read back after a frame. A fixture model is turned into
 * one file form, writeModel stores it and gives the name, and addCube or Sprite3D::create loads
 * that name. The drawing tests then change the sprite, its program or the scene's lights. A pixel
 * shows only what the last drawFrame drew, so each change needs a frame before the next readPixel.
 * Several tests load a path again to cover models that come from the cache.
 */
#include <gtest/gtest.h>

#include "3d/AmbientLight.h"
#include "3d/DirectionLight.h"
#include "3d/Mesh.h"
#include "3d/Model3DSceneSupport.h"
#include "3d/PointLight.h"
#include "3d/SpotLight.h"
#include "3d/Sprite3D.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshIndexData.h"

namespace engine::test {
namespace {

class Sprite3DDrawing : public Model3DSceneTest {
protected:
    // The cube, 20 units wide, in the middle of the view.
    Sprite3D* addCube(const std::string& name)
    {
        Sprite3D* cube = Sprite3D::create(name);
        // Null is passed on because a fatal gtest assertion cannot be used in a function that
        // returns a value; callers assert on the result instead.
        if (!cube) return nullptr;
        cube->setPosition3D(Vec3(kSize / 2.0f, kSize / 2.0f, 0.0f));
        // The model's box runs from -1 to 1, so a scale of 10 makes it 20 units wide, with the
        // front face at z = 10.
        cube->setScale(10.0f);
        scene->addChild(cube);
        return cube;
    }
};

TEST_F(Sprite3DDrawing, a_cube_from_each_file_form_builds_one_mesh_with_its_box)
{
    const FixtureModel cube = cubeModel();
    // The list is built whole, so all three files exist before the first pass, and its strings
    // live until the loop ends.
    for (const std::string& name : {writeModel("cube.c3t", toC3t(cube)), writeModel("cube.c3b", toC3b(cube)),
                                    writeModel("cube.obj", toObj(cube))}) {
        Sprite3D* sprite = Sprite3D::create(name);
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_EQ(sprite->getMeshes().size(), 1u) << name;
        // These sprites do not go through addCube, so no position or scale enters the box: it is
        // the model's own.
        EXPECT_EQ(sprite->getAABB().min, Vec3(-1, -1, -1)) << name;
        EXPECT_EQ(sprite->getAABB().max, Vec3(1, 1, 1)) << name;
        EXPECT_NE(sprite->getMeshByIndex(0)->getMaterial(), nullptr) << name;
        // A second sprite of the same path is built from the cache with its own program state.
        Sprite3D* again = Sprite3D::create(name);
        ASSERT_NE(again, nullptr);
        // With one state between them, uniform values set for one sprite would show on the other.
        EXPECT_NE(again->getMeshByIndex(0)->getGLProgramState(), sprite->getMeshByIndex(0)->getGLProgramState());
    }
}

TEST_F(Sprite3DDrawing, an_unlit_cube_draws_in_its_colour)
{
    Sprite3D* cube = addCube(writeModel("cube.c3b", toC3b(cubeModel())));
    ASSERT_NE(cube, nullptr);
    cube->setColor(Color3B(255, 255, 0));
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 255, 0, 255}));
    // A pixel near the corner stays background, which shows that the cube, not a filled view, gave
    // the yellow.
    EXPECT_EQ(readPixel(2, 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(Sprite3DDrawing, the_cube_front_is_lit_by_each_kind_of_light)
{
    struct Case {
        const char* kind;
        // Called once in the loop, so each light is made only when its own case runs.
        std::function<BaseLight*()> make;
        int channel;  // the light's colour channel
    };
    const Vec3 above(32.0f, 32.0f, 200.0f);
    // The front face looks along +z, so a direction of (0, 0, -1) meets it head on. The point and
    // spot lights stand straight over its middle, 190 units away (200 - 10).
    const Case cases[] = {
        {"directional", [] { return DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0)); }, 0},
        {"point", [&] { return PointLight::create(above, Color3B(0, 255, 0), 10000.0f); }, 1},
        {"spot", [&] { return SpotLight::create(Vec3(0, 0, -1), above, Color3B(0, 0, 255), 0.5f, 1.0f, 10000.0f); }, 2},
        {"ambient", [] { return AmbientLight::create(Color3B(255, 0, 0)); }, 0},
    };
    Sprite3D* cube = addCube(writeModel("cube.c3t", toC3t(cubeModel())));
    ASSERT_NE(cube, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BaseLight* light = c.make();
        scene->addChild(light);
        // Checked before drawing: the light is registered by addChild itself, and none is left
        // from the case before.
        ASSERT_EQ(scene->getLights().size(), 1u);
        drawFrame();
        const Rgba pixel = readPixel(32, 32);
        for (int channel = 0; channel < 3; ++channel) {
            if (channel == c.channel) {
                // Bounds instead of exact values leave room for falloff and shading; the other two
                // channels must stay near zero.
                EXPECT_GT(pixel[channel], 200) << pixel;
            } else {
                EXPECT_LT(pixel[channel], 10) << pixel;
            }
        }
        // A light left behind would add to the next case: red from the directional light would
        // break the bound on channel 0 under the green point light.
        scene->removeChild(light, true);
        EXPECT_TRUE(scene->getLights().empty());
    }
    // Without lights the cube goes back to its unlit white.
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kWhiteOpaque);
}

TEST_F(Sprite3DDrawing, a_light_whose_flag_misses_the_light_mask_leaves_the_cube_unlit)
{
    Sprite3D* cube = addCube(writeModel("cube.c3t", toC3t(cubeModel())));
    ASSERT_NE(cube, nullptr);
    // The mask 1 and the flag 2 share no bit (1 & 2 is 0), so the light must not count for this
    // cube. It then draws white as in an unlit scene, not black as a lit surface that no light
    // reaches.
    cube->setLightMask(1);
    DirectionLight* light = DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0));
    light->setLightFlag(2);
    scene->addChild(light);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kWhiteOpaque);
}

TEST_F(Sprite3DDrawing, bad_model_files_give_null)
{
    const std::string good = toC3t(skinnedStripModel());
    std::string ghostBone = good;
    // Both texts are 13 characters long, so the JSON stays well formed and only the first matching
    // name changes. If the text were not found, replace would throw and the test would fail
    // instead of passing unnoticed.
    ghostBone.replace(ghostBone.find("{\"node\":\"tip\""), 13, "{\"node\":\"gho\"");
    // The .dae file holds the same contents that load as .c3t, so only its extension can be the
    // reason for the null.
    for (const std::string& name : {writeModel("empty.c3b", ""), writeModel("ghost.c3t", ghostBone),
                                    writeModel("text.obj", "this is not a model"), std::string("missing.c3b"),
                                    writeModel("cube.dae", good)}) {
        EXPECT_EQ(Sprite3D::create(name), nullptr) << name;
    }
}

TEST_F(Sprite3DDrawing, a_double_sided_model_keeps_its_back_faces_through_later_changes)
{
    // A square turned away from the camera: only its back face is in view.
    const std::string backFacing = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvn 0 0 -1\nf 4//1 3//1 2//1 1//1\n";
    // Corners 1 2 3 4 run counter-clockwise as the camera sees them; the face lists them as 4 3 2
    // 1, which makes it clockwise and so a back face.
    Sprite3D* square = addCube(writeModel("square.obj", backFacing));
    ASSERT_NE(square, nullptr);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));  // culled by default
    square->setCullFaceEnabled(false);
    drawFrame();
    ASSERT_EQ(readPixel(32, 32), kWhiteOpaque);

    // Ambient light does not depend on the normal, so the square stays white although its normal
    // points away from the camera.
    AmbientLight* light = AmbientLight::create(Color3B(255, 255, 255));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a light reaches it (lit materials)", [&] { scene->addChild(light); }},
        {"the light goes (unlit materials)", [&] { scene->removeChild(light, true); }},
        {"a texture is set", [&] { square->setTexture("no-such-texture.png"); }},
        {"a blend function is set", [&] { square->setBlendFunc(BlendFunc::DISABLE); }},
    };
    // The changes add up on the same square and their order matters: the second removes the light
    // that the first added. A black pixel would mean that culling had come back.
    for (const auto& [what, change] : changes) {
        change();
        drawFrame();
        EXPECT_EQ(readPixel(32, 32), kWhiteOpaque) << what;
    }
}

TEST_F(Sprite3DDrawing, a_sprite_that_loads_another_model_has_that_model_s_box)
{
    const std::string cube = writeModel("cube.c3b", toC3b(cubeModel()));
    const std::string strip = writeModel("strip.c3t", toC3t(skinnedStripModel()));
    Sprite3D* sprite = Sprite3D::create(cube);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getAABB().max, Vec3(1, 1, 1));
    // A failed load must leave the same box as a freshly made AABB, not the box of the model
    // before.
    const AABB empty;
    struct Case {
        std::string path;
        bool loads;
        Vec3 min;
        Vec3 max;
    };
    // The strip runs from x = 0 to x = 2; the second time each model comes from the cache.
    const Case cases[] = {
        {strip, true, Vec3(0, 0, 0), Vec3(2, 0.5f, 0)},
        {cube, true, Vec3(-1, -1, -1), Vec3(1, 1, 1)},
        {strip, true, Vec3(0, 0, 0), Vec3(2, 0.5f, 0)},
        {"missing.c3b", false, empty.min, empty.max},
    };
    // One sprite goes through all the cases, so a box that was merged instead of replaced would
    // show: the strip after the cube would give a minimum of x = -1 instead of 0.
    for (const Case& c : cases) {
        ASSERT_EQ(sprite->initWithFile(c.path), c.loads) << c.path;
        EXPECT_EQ(sprite->getAABB().min, c.min) << c.path;
        EXPECT_EQ(sprite->getAABB().max, c.max) << c.path;
    }
}

TEST_F(Sprite3DDrawing, a_lit_sprite_that_loads_a_model_again_is_lit)
{
    const std::string name = writeModel("cube.c3t", toC3t(cubeModel()));
    Sprite3D* cube = addCube(name);
    ASSERT_NE(cube, nullptr);
    // Added after the cube was loaded, so the model was first built while the scene had no light.
    scene->addChild(DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0)));
    const Rgba kRed{255, 0, 0, 255};
    drawFrame();
    ASSERT_EQ(readPixel(32, 32), kRed);
    // The model comes from the cache with the materials it was first built with.
    ASSERT_TRUE(cube->initWithFile(name));
    cube->setPosition3D(Vec3(kSize / 2.0f, kSize / 2.0f, 0.0f));  // the model's node placed it anew
    cube->setScale(10.0f);
    drawFrame();
    // White here would mean that the reloaded cube was drawn with unlit materials.
    EXPECT_EQ(readPixel(32, 32), kRed);
}

TEST_F(Sprite3DDrawing, a_program_set_on_the_sprite_stays_when_lights_come_and_go)
{
    // The colour is fixed and takes nothing from lights, so any other pixel means the program was
    // replaced: white by an unlit built-in one, red by a lit one.
    GLProgram* green = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }\n",
        "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    ASSERT_NE(green, nullptr);
    Sprite3D* cube = addCube(writeModel("cube.c3t", toC3t(cubeModel())));
    ASSERT_NE(cube, nullptr);
    cube->setGLProgram(green);
    const Rgba kGreen{0, 255, 0, 255};
    drawFrame();
    ASSERT_EQ(readPixel(32, 32), kGreen);
    DirectionLight* light = DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0));
    scene->addChild(light);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kGreen) << "with a light";
    scene->removeChild(light, true);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kGreen) << "after the light";
    // A model loaded again has the built-in materials, which follow the lights.
    ASSERT_TRUE(cube->initWithFile("cube.c3t"));
    cube->setPosition3D(Vec3(kSize / 2.0f, kSize / 2.0f, 0.0f));
    cube->setScale(10.0f);
    scene->addChild(DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0)));
    drawFrame();
    // Red shows two things at once: the green program went with the old meshes, and the new
    // materials take up the light.
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255}));
}

// Two models share one program state of a program that shows the first directional light. When
// the last light leaves together with the model drawn last, the one left shows no light any more
// (the light values the state held belonged to the model that went).
TEST_F(Sprite3DDrawing, models_sharing_a_lit_program_show_no_light_once_the_last_light_is_gone)
{
    // The tiny v_normal term keeps a_normal in use, as a GLSL compiler may drop an attribute that
    // has no effect. On the front face it adds 0.001 to blue, about 0.26 of 255, which rounds to 0
    // and leaves the exact comparisons below intact.
    GLProgram* showsLight = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nattribute vec3 a_normal;\nvarying vec3 v_normal;\n"
        "void main() { v_normal = a_normal; gl_Position = CC_MVPMatrix * a_position; }\n",
        "uniform vec3 u_DirLightSourceColor[1];\nvarying vec3 v_normal;\n"
        "void main() { gl_FragColor = vec4(u_DirLightSourceColor[0] + v_normal * 0.001, 1.0); }\n");
    ASSERT_NE(showsLight, nullptr);
    GLProgramState* shared = GLProgramState::create(showsLight);
    const std::string name = writeModel("cube.c3t", toC3t(cubeModel()));
    Sprite3D* stays = addCube(name);
    Sprite3D* goes = addCube(name);
    ASSERT_NE(stays, nullptr);
    ASSERT_NE(goes, nullptr);
    stays->setGLProgramState(shared);
    goes->setGLProgramState(shared);
    DirectionLight* light = DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0));
    scene->addChild(light);
    drawFrame();
    ASSERT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255}));

    // Both go before another frame is drawn, so no draw in between can refresh the shared state,
    // which still holds red from the last one.
    scene->removeChild(goes, true);
    scene->removeChild(light, true);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine::test
