/*
 * Checks the off-screen GL surface through plain GL calls: what it reads back, its buffer depths,
 * and what survives a resize. Most checks run in the shared test context, while the creation test
 * uses no fixture because refused sizes yield no surface.
 */
#include "platform/linux/HeadlessSurface.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

namespace {

class HeadlessSurfaceTest : public engine::test::GLTestFixture {};

TEST_F(HeadlessSurfaceTest, reads_back_the_clear_colour_from_the_default_frame_buffer)
{
    // Starts at a value GL does not report, so a query that writes nothing fails the check.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(engine::test::readPixel(0, 0), (engine::test::Rgba{255, 0, 0, 255}));
    // The opposite corner shows that the clear covered the full width and height.
    EXPECT_EQ(engine::test::readPixel(engine::test::kGLTestWidth - 1, engine::test::kGLTestHeight - 1),
              (engine::test::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessSurfaceTest, has_24_depth_bits_and_8_stencil_bits)
{
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint alphaBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_EQ(alphaBits, 8);
}

TEST_F(HeadlessSurfaceTest, resizing_keeps_gl_objects_and_changes_the_readable_area)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only when it is first bound; without this glIsTexture
    // would return false below.
    glBindTexture(GL_TEXTURE_2D, texture);

    ASSERT_TRUE(engine::test::ensureGLContext(40, 30));
    EXPECT_EQ(engine::test::glTestSurface()->getWidth(), 40);
    EXPECT_EQ(engine::test::glTestSurface()->getHeight(), 30);
    // The texture is still known only if the resize kept the GL context instead of replacing it.
    EXPECT_TRUE(glIsTexture(texture));

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto block = engine::test::readPixels(0, 0, 40, 30);
    ASSERT_EQ(block.size(), 40u * 30u * 4u);
    // Blue byte of the last pixel, column 39 of row 29: (29 × 40 + 39) × 4 + 2 = 4798 of 4800
    // bytes.
    EXPECT_EQ(block[(29 * 40 + 39) * 4 + 2], 255);
    glDeleteTextures(1, &texture);
}

TEST(HeadlessSurfaceCreation, refuses_sizes_that_are_not_positive)
{
    EXPECT_EQ(engine::HeadlessSurface::create(0, 10), nullptr);
    EXPECT_EQ(engine::HeadlessSurface::create(10, -1), nullptr);
    EXPECT_TRUE(engine::test::readPixels(0, 0, 0, 5).empty());
}

}  // namespace
