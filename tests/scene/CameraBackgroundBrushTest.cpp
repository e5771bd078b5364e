#include "scene/CameraBackgroundBrush.h"

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

class CameraBackgroundBrushTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        glViewport(0, 0, test::kGLTestWidth, test::kGLTestHeight);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

struct BrushDepthStateCase {
    bool depthTest;
    bool depthWrites;
    GLenum depthFunction;
};

class BrushStateTable : public CameraBackgroundBrushTest,
                        public ::testing::WithParamInterface<BrushDepthStateCase> {};

TEST_P(BrushStateTable, the_depth_brush_keeps_colour_and_restores_the_depth_state)
{
    const BrushDepthStateCase& c = GetParam();
    if (c.depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(c.depthWrites ? GL_TRUE : GL_FALSE);
    glDepthFunc(c.depthFunction);

    auto* brush = CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    brush->drawBackground(nullptr);

    EXPECT_EQ(test::readPixel(5, 5), (test::Rgba{0, 0, 255, 255})) << "colour writes are masked";
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes == GL_TRUE, c.depthWrites);
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(static_cast<GLenum>(function), c.depthFunction);
    GLboolean colourMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_TRUE(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(DepthStates, BrushStateTable,
                         ::testing::Values(BrushDepthStateCase{false, false, GL_LESS},
                                           BrushDepthStateCase{true, true, GL_LEQUAL},
                                           BrushDepthStateCase{true, false, GL_GREATER}));

TEST_F(CameraBackgroundBrushTest, the_colour_brush_fills_the_viewport_only)
{
    glViewport(0, 0, test::kGLTestWidth / 2, test::kGLTestHeight);
    auto* brush = CameraBackgroundBrush::createColorBrush(Color4F(1, 1, 0, 1), 1.0f);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::COLOR);
    brush->drawBackground(nullptr);

    EXPECT_EQ(test::readPixel(10, 10), (test::Rgba{255, 255, 0, 255}));
    EXPECT_EQ(test::readPixel(test::kGLTestWidth - 10, 10), (test::Rgba{0, 0, 255, 255}));
}

TEST_F(CameraBackgroundBrushTest, the_base_brush_draws_nothing)
{
    auto* brush = CameraBackgroundBrush::createNoneBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::NONE);
    brush->drawBackground(nullptr);
    EXPECT_EQ(test::readPixel(5, 5), (test::Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine
