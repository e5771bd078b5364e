/*
 * Draws each kind of camera background brush into a small GL surface and checks the result by
 * reading pixels and GL state back. The base fixture clears the surface to blue, so a pixel that
 * is still blue shows that a brush wrote no colour there. The sky box fixture adds six solid face
 * images on disk, and the brush is built from their paths; the colour at the centre of the view
 * then tells which face was sampled. Sky box tests switch culling and depth testing off at their
 * end, because the draw works with state that would otherwise carry over.
 */
#include "scene/CameraBackgroundBrush.h"

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "image/Image.h"
#include "renderer/RenderState.h"
#include "renderer/TextureCube.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

class CameraBackgroundBrushTest : public test::GLTestFixture {
protected:
    // The base SetUp must come first, since the GL calls after it need a current context. The
    // clear gives every test the same known background, which reads back as 0, 0, 255, 255.
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        glViewport(0, 0, test::kGLTestWidth, test::kGLTestHeight);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The tests never release the brushes and cameras they get from the create functions; draining
    // the current pool here ends each test's autoreleased objects with it.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// GL depth state set before the brush draws and expected unchanged afterwards. The name becomes
// the suffix of the test's name, where GoogleTest accepts only letters, digits and underscores.
struct BrushDepthStateCase {
    const char* name;
    bool depthTest;
    bool depthWrites;
    GLenum depthFunction;
};

class BrushStateTable : public CameraBackgroundBrushTest,
                        public ::testing::WithParamInterface<BrushDepthStateCase> {};

TEST_P(BrushStateTable, the_depth_brush_keeps_colour_and_restores_the_depth_state)
{
    const BrushDepthStateCase& c = GetParam();
    // The state is set through raw GL calls, so the brush has to cope with values that it did not
    // set itself.
    if (c.depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(c.depthWrites ? GL_TRUE : GL_FALSE);
    glDepthFunc(c.depthFunction);

    auto* brush = CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    brush->drawBackground(nullptr);

    // The brush may write depth but no colour, so the blue of the clear has to survive. Reading
    // the depth state back below then shows that the brush put back what it changed.
    EXPECT_EQ(test::readPixel(5, 5), (test::Rgba{0, 0, 255, 255})) << "colour writes are masked";
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes == GL_TRUE, c.depthWrites);
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(static_cast<GLenum>(function), c.depthFunction);
    // The colour mask must be fully open again. A mask left closed would silently make later
    // colour draws, and even glClear, leave the surface as it was.
    GLboolean colourMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_TRUE(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The three cases use different depth functions and mix the two flags, so a brush that reset the
// state to fixed values instead of the previous ones would fail at least one of them.
INSTANTIATE_TEST_SUITE_P(DepthStates, BrushStateTable,
                         ::testing::Values(BrushDepthStateCase{"test_off", false, false, GL_LESS},
                                           BrushDepthStateCase{"test_and_writes_on", true, true, GL_LEQUAL},
                                           BrushDepthStateCase{"writes_off", true, false, GL_GREATER}),
                         [](const ::testing::TestParamInfo<BrushDepthStateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CameraBackgroundBrushTest, the_colour_brush_fills_the_viewport_only)
{
    // Narrowed to the left half after SetUp has cleared the whole surface, so the right half keeps
    // its blue unless the brush draws past the viewport.
    glViewport(0, 0, test::kGLTestWidth / 2, test::kGLTestHeight);
    auto* brush = CameraBackgroundBrush::createColorBrush(Color4F(1, 1, 0, 1), 1.0f);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::COLOR);
    brush->drawBackground(nullptr);

    // One point lies 10 pixels in from the left and must be yellow; the other lies 10 pixels in
    // from the right, outside the viewport, and must still be blue.
    EXPECT_EQ(test::readPixel(10, 10), (test::Rgba{255, 255, 0, 255}));
    EXPECT_EQ(test::readPixel(test::kGLTestWidth - 10, 10), (test::Rgba{0, 0, 255, 255}));
}

TEST_F(CameraBackgroundBrushTest, the_base_brush_draws_nothing)
{
    // The none brush is a real object rather than null, so callers can draw it like the others and
    // get no change.
    auto* brush = CameraBackgroundBrush::createNoneBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::NONE);
    brush->drawBackground(nullptr);
    EXPECT_EQ(test::readPixel(5, 5), (test::Rgba{0, 0, 255, 255}));
}

// ----- Sky box ---------------------------------------------------------------------------------

// Six 4 x 4 faces of distinct solid colours, written as PNG files in a private directory.
class SkyBoxBrushTest : public CameraBackgroundBrushTest {
protected:
    void SetUp() override
    {
        CameraBackgroundBrushTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        directory = std::filesystem::temp_directory_path() /
                    ("skybox-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        // The index ties the file to its colour: paths[i] holds a face of faceColors[i], which
        // lets a test name the expected face by number.
        for (std::size_t face = 0; face < faceColors.size(); ++face) {
            paths[face] = writeFace("face" + std::to_string(face) + ".png", faceColors[face]);
        }
    }
    void TearDown() override
    {
        // The director goes before the pool is drained, so anything its destruction leaves in the
        // pool is released as well. The files are removed last.
        Director::destroyInstance();
        CameraBackgroundBrushTest::TearDown();
        std::filesystem::remove_all(directory);
    }

    // A solid `side` x `side` face; `withoutAlpha` writes it as an RGB file.
    std::string writeFace(const std::string& name, const test::Rgba& color, int side = 4,
                          bool withoutAlpha = false)
    {
        // Four bytes per pixel go in even when the file is to have no alpha; dropping it is left
        // to saveToFile. A side of 4 gives 16 pixels, or 64 bytes.
        std::vector<unsigned char> pixels;
        for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
        auto* image = new Image();
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), side, side, 8));
        const std::string path = (directory / name).string();
        EXPECT_TRUE(image->saveToFile(path, withoutAlpha));
        image->release();
        return path;
    }

    // Reads the paths at the time of the call, so a test can replace entries first and then build
    // a brush from the changed set. The order must stay that of faceColors.
    CameraBackgroundSkyBoxBrush* makeBrush()
    {
        return CameraBackgroundBrush::createSkyboxBrush(paths[0], paths[1], paths[2], paths[3],
                                                        paths[4], paths[5]);
    }

    // +X, -X, +Y, -Y, +Z, -Z
    const std::array<test::Rgba, 6> faceColors = {{{255, 0, 0, 255}, {0, 255, 0, 255},
                                                   {0, 0, 255, 255}, {255, 255, 0, 255},
                                                   {255, 0, 255, 255}, {0, 255, 255, 255}}};
    std::array<std::string, 6> paths;
    std::filesystem::path directory;
};

// A camera placement and the index in faceColors of the face that it should see.
struct SkyBoxViewCase {
    const char* name;
    Vec3 position;
    Vec3 rotation;      // degrees
    std::size_t face;   // the face seen at the centre of the view
};

class SkyBoxViewTable : public SkyBoxBrushTest, public ::testing::WithParamInterface<SkyBoxViewCase> {};

TEST_P(SkyBoxViewTable, shows_the_face_the_camera_turns_to_whatever_its_position)
{
    const SkyBoxViewCase& c = GetParam();
    auto* brush = makeBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::SKYBOX);
    // A 60 degree field of view, square aspect, and planes at 1 and 100. The case at (300, -40,
    // 900) is about 950 units from the origin, so a box fixed there would be beyond the far plane;
    // the sky has to follow the camera.
    auto* camera = Camera::createPerspective(60, 1, 1, 100);
    camera->setPosition3D(c.position);
    camera->setRotation3D(c.rotation);

    brush->drawBackground(camera);

    EXPECT_EQ(test::readPixel(test::kGLTestWidth / 2, test::kGLTestHeight / 2), faceColors[c.face]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// An unturned camera looks down -Z and sees face 5. Half a turn about Y makes it look down +Z,
// which is face 4, and adding a position must change neither result.
INSTANTIATE_TEST_SUITE_P(
    Views, SkyBoxViewTable,
    ::testing::Values(SkyBoxViewCase{"at_the_origin", Vec3(0, 0, 0), Vec3(0, 0, 0), 5},
                      SkyBoxViewCase{"translated", Vec3(300, -40, 900), Vec3(0, 0, 0), 5},
                      SkyBoxViewCase{"turned_around", Vec3(0, 0, 0), Vec3(0, 180, 0), 4},
                      SkyBoxViewCase{"turned_around_and_translated", Vec3(12, 34, 56),
                                     Vec3(0, 180, 0), 4}),
    [](const ::testing::TestParamInfo<SkyBoxViewCase>& info) { return std::string(info.param.name); });

TEST_F(SkyBoxBrushTest, faces_without_alpha_upload_as_rgb_even_with_odd_row_lengths)
{
    // Three RGB pixels make rows of 9 bytes. With GL's default unpack alignment of 4 each row
    // would be read as 12 bytes, so the upload has to allow for tightly packed rows.
    for (std::size_t face = 0; face < faceColors.size(); ++face) {
        paths[face] = writeFace("rgb" + std::to_string(face) + ".png", faceColors[face], 3, true);
    }
    auto* brush = makeBrush();
    ASSERT_NE(brush, nullptr);
    brush->drawBackground(Camera::createPerspective(60, 1, 1, 100));
    EXPECT_EQ(test::readPixel(test::kGLTestWidth / 2, test::kGLTestHeight / 2), faceColors[5]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(SkyBoxBrushTest, faces_of_files_with_and_without_alpha_make_one_sky_box)
{
    // A sky box of PNGs with one face saved without alpha (a JPEG among PNGs), the face in
    // view or another one: GL samples a cube only when its faces share one layout.
    for (const std::size_t opaqueFace : {std::size_t(5), std::size_t(0)}) {
        // Restored at the end of the round. Otherwise the second round would have both face 5 and
        // face 0 without alpha instead of just one.
        const std::array<std::string, 6> saved = paths;
        // Keeps the side of 4 that the other faces have, so the missing alpha is the sole
        // difference between the files.
        paths[opaqueFace] = writeFace("opaque" + std::to_string(opaqueFace) + ".png", faceColors[opaqueFace], 4, true);
        auto* brush = makeBrush();
        ASSERT_NE(brush, nullptr);
        brush->drawBackground(Camera::createPerspective(60, 1, 1, 100));
        EXPECT_EQ(test::readPixel(test::kGLTestWidth / 2, test::kGLTestHeight / 2), faceColors[5])
            << "face " << opaqueFace << " without alpha";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        paths = saved;
    }
}

TEST_F(SkyBoxBrushTest, records_its_depth_and_culling_state_in_the_shared_state_block)
{
    Director::getInstance();  // its init sets up the shared state block
    auto* brush = makeBrush();
    ASSERT_NE(brush, nullptr);
    brush->drawBackground(Camera::createPerspective(60, 1, 1, 100));

    // The shared block is the engine's own record of GL state. It has to match what the draw set,
    // or later state changes would be decided from stale values.
    RenderState::StateBlock* state = RenderState::StateBlock::_defaultState;
    ASSERT_NE(state, nullptr);
    // With GL_ALWAYS the sky passes the depth test whatever the depth buffer already holds.
    EXPECT_EQ(state->getDepthFunction(), static_cast<unsigned int>(GL_ALWAYS));
    EXPECT_TRUE(state->isCullFaceEnabled());
    EXPECT_EQ(state->getCullFaceSide(), static_cast<unsigned int>(GL_BACK));
    EXPECT_FALSE(state->isBlendEnabled());
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(SkyBoxBrushTest, a_missing_or_mismatched_face_gives_no_brush)
{
    // No file named none.png is ever written, so the last face fails to load and the whole brush
    // is refused.
    EXPECT_EQ(CameraBackgroundBrush::createSkyboxBrush(paths[0], paths[1], paths[2], paths[3],
                                                       paths[4], (directory / "none.png").string()),
              nullptr);
    // Despite its name this is a 4 x 4 face. It is the control for the oblong case: replacing the
    // -Z file is fine as long as the size fits.
    const std::string wide = writeFace("wide.png", faceColors[0]);
    EXPECT_NE(TextureCube::create(paths[0], paths[1], paths[2], paths[3], paths[4], wide), nullptr)
        << "a square face of the same size is accepted";
    auto* image = new Image();
    // 8 x 4 pixels of 4 bytes, 128 in all. The height matches the other faces, so the width alone
    // makes this one unacceptable.
    std::vector<unsigned char> pixels(8 * 4 * 4, 200);
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 8, 4, 8));
    const std::string oblong = (directory / "oblong.png").string();
    ASSERT_TRUE(image->saveToFile(oblong, false));
    image->release();
    EXPECT_EQ(TextureCube::create(paths[0], paths[1], paths[2], paths[3], paths[4], oblong), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
