/*
 * Keeps one headless surface for the whole process, creating it on the first request and resizing
 * it on later ones, and reads pixels back from the bound frame buffer. The fixture obtains the
 * context first, because the GL calls after it need a current one.
 */
#include "support/GLTestContext.h"

#include "platform/linux/HeadlessSurface.h"
#include "renderer/GLStateCache.h"
#include "scene/Director.h"

#include <GLES2/gl2.h>

#include <memory>

namespace engine {
namespace test {

namespace {

std::unique_ptr<HeadlessSurface>& glTestSurfaceHolder()
{
    static std::unique_ptr<HeadlessSurface> surface;
    return surface;
}

}  // namespace

bool ensureGLContext(int width, int height)
{
    auto& surface = glTestSurfaceHolder();
    if (!surface) {
        surface = HeadlessSurface::create(width, height);
        // The holder stays empty after a failed creation, so the next call tries again.
        if (!surface) return false;
    } else if (!surface->resize(width, height)) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    return true;
}

HeadlessSurface* glTestSurface()
{
    return glTestSurfaceHolder().get();
}

Rgba readPixel(int x, int y)
{
    Rgba pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::vector<std::uint8_t> readPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Without row padding the block fits width * height * 4 bytes; an alignment of 8 would stretch
    // a 12-byte row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void resetGLState()
{
    Director::getInstance()->resetMatrixStack();
    GL::invalidateStateCache();
}

void GLTestFixture::SetUp()
{
    // A failure here returns before the GL calls below, and the test body is skipped.
    ASSERT_TRUE(ensureGLContext(kGLTestWidth, kGLTestHeight)) << "no headless GLES2 context";
    // Tests of one program share the context: start each from GL's defaults for the states a
    // test may leave changed (the state blocks and the cache assume them).
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glViewport(0, 0, kGLTestWidth, kGLTestHeight);
    // GL can hold several error flags and returns one per call, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace test
}  // namespace engine
