#pragma once

// A current OpenGL ES 2.0 context for tests, on the headless EGL pbuffer surface.
//
//   #include "support/GLTestContext.h"
//
//   class SpriteDrawing : public engine::test::GLTestFixture {};   // SetUp makes GL current
//   TEST_F(SpriteDrawing, draws_red) {
//       glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT);
//       EXPECT_EQ(engine::test::readPixel(0, 0), (engine::test::Rgba{255, 0, 0, 255}));
//   }
//
// or, without the fixture: ASSERT_TRUE(engine::test::ensureGLContext(64, 64));
//
// The context is created once per process and kept until exit; asking for another size
// resizes the surface (GL objects survive). Frame buffer 0 is the surface's, bound after each
// ensureGLContext call. Pixel coordinates have their origin at the bottom left, as in GL.
// A test that makes another context current (a GLViewImpl has its own) gets the shared one
// back with the next ensureGLContext call, which GLTestFixture makes before every test.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace engine {
class HeadlessSurface;

namespace test {

/// One pixel as read back: red, green, blue, alpha bytes.
using Rgba = std::array<std::uint8_t, 4>;

/// Default surface size used by GLTestFixture.
constexpr int kGLTestWidth = 256;
constexpr int kGLTestHeight = 256;

/// Makes the process's headless GLES2 context current with a `width` × `height` surface and
/// binds frame buffer 0; creates it on first use. False (logged) when no context can be made.
bool ensureGLContext(int width = kGLTestWidth, int height = kGLTestHeight);

/// The process's surface, or nullptr before the first successful ensureGLContext.
HeadlessSurface* glTestSurface();

/// RGBA bytes of the pixel at (x, y) of the bound frame buffer (origin bottom left).
Rgba readPixel(int x, int y);

/// RGBA bytes of a `width` × `height` block of the bound frame buffer, rows bottom first;
/// empty when the size is not positive.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

/// Forgets the GL state cache and resets the director's matrix stacks to identity (making the
/// director when none exists): the state a test starts from, also when earlier tests of the
/// same process changed them.
void resetGLState();

/// Fixture base: SetUp asserts a current context of kGLTestWidth × kGLTestHeight, binds frame
/// buffer 0 and clears GL errors left by an earlier test.
class GLTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace test
}  // namespace engine

namespace std {
/// Prints a pixel as (r, g, b, a) in test failure messages.
inline ostream& operator<<(ostream& out, const array<uint8_t, 4>& pixel)
{
    return out << '(' << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2]) << ", "
               << int(pixel[3]) << ')';
}
}  // namespace std
