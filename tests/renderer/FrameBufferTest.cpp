/*
 * Draws quads into off-screen frame buffers through the renderer and reads pixels back to check
 * clearing, depth and stencil use, and write masks. The fixture builds a frame buffer from a
 * colour target plus a depth-stencil target. Its draws land in whichever frame buffer GL has
 * bound, so a test applies its buffer before drawing or reading and binds 0 to look at the screen.
 * Colours are chosen so that a skipped clear or a draw into the wrong buffer changes the pixel
 * read. Two tests without the fixture check refused sizes and the count of live frame buffers.
 */
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "renderer/FrameBuffer.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderTarget.h"
#include "renderer/RenderTargetDepthStencil.h"
#include "renderer/RenderTargetRenderBuffer.h"
#include "renderer/RendererTestSupport.h"
#include "scene/CameraBackgroundBrush.h"

namespace engine::test {
namespace {

using experimental::FrameBuffer;
using experimental::RenderTarget;
using experimental::RenderTargetDepthStencil;
using experimental::RenderTargetRenderBuffer;

// Has no blue, so a magenta tint turns it into plain red, and it can be told from both a blue
// clear colour and the black screen.
constexpr Color4B kFrameBufferYellow{255, 255, 0, 255};

class FrameBufferDrawing : public RendererTestBase {
protected:
    // Tests may end with their own frame buffer still bound, so the screen's is bound again before
    // the base class tears down.
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RendererTestBase::TearDown();
    }

    /// A frame buffer of the test size with the given colour target and a depth-stencil target.
    FrameBuffer* makeFrameBuffer(experimental::RenderTargetBase* colour)
    {
        FrameBuffer* frameBuffer = FrameBuffer::create(1, kGLTestWidth, kGLTestHeight);
        // A failed creation is passed on as null for the calling test to assert on, with nothing
        // attached.
        if (!frameBuffer) return nullptr;
        frameBuffer->attachRenderTarget(colour);
        frameBuffer->attachDepthStencilTarget(RenderTargetDepthStencil::create(kGLTestWidth, kGLTestHeight));
        return frameBuffer;
    }

    /// Draws one quad of `texture` over (x, y, w, h) into whatever frame buffer is bound.
    void drawQuad(GLuint texture, float x, float y, float w, float h, Color4B colour = Color4B::WHITE)
    {
        // The quad and the command are locals handed over by address, so render() has to run
        // before this method returns.
        V3F_C4B_T2F_Quad quad = rendererTestQuad(x, y, w, h, colour);
        QuadCommand command;
        command.init(0.0f, texture, programState, BlendFunc::DISABLE, &quad, 1, Mat4(), 0);
        renderer->addCommand(&command);
        renderer->render();
    }
};

TEST_F(FrameBufferDrawing, draws_into_a_render_buffer_target_and_leaves_the_screen_alone)
{
    FrameBuffer* frameBuffer = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    ASSERT_NE(frameBuffer, nullptr);
    // Blue differs from the yellow quad and from the black screen, so each pixel read below tells
    // which of the three it came from.
    frameBuffer->setClearColor(Color4F(0, 0, 1, 1));
    ASSERT_TRUE(frameBuffer->applyFBO());
    frameBuffer->clearFBO();  // no default frame buffer here: this one stays bound
    drawQuad(solidTexture(kFrameBufferYellow), 0, 0, 64, 64);

    // The quad spans 0 to 64 on both axes: (32, 32) lies inside it and (128, 128) outside, where
    // the clear colour must still show.
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(readPixel(128, 128), (Rgba{0, 0, 255, 255})) << "the frame buffer's clear colour";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
}

TEST_F(FrameBufferDrawing, a_texture_target_can_be_drawn_again_as_a_texture)
{
    RenderTarget* target = RenderTarget::create(kGLTestWidth, kGLTestHeight);
    ASSERT_NE(target, nullptr);
    FrameBuffer* frameBuffer = makeFrameBuffer(target);
    ASSERT_NE(frameBuffer, nullptr);
    ASSERT_TRUE(frameBuffer->applyFBO());
    frameBuffer->clearFBO();
    drawQuad(solidTexture(kFrameBufferYellow), 0, 0, 256, 256);

    // The texture has to stop being the bound draw target before it is sampled; GL leaves the
    // result undefined when a draw reads the texture it is writing to.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The vertex colour multiplies the texel: yellow (255, 255, 0) times magenta (255, 0, 255)
    // gives (255, 0, 0). Neither colour alone gives that, so the pixel proves that both the
    // texture and the tint took part.
    drawQuad(target->getTextureName(), 0, 0, 64, 64, Color4B(255, 0, 255, 255));
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255})) << "yellow texture tinted magenta";
    // Outside the small quad the screen is still black, so the earlier 256 by 256 quad went into
    // the texture and not onto the screen.
    EXPECT_EQ(readPixel(128, 128), (Rgba{0, 0, 0, 255}));
}

TEST_F(FrameBufferDrawing, uses_its_depth_stencil_target_for_depth_testing)
{
    FrameBuffer* frameBuffer = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    ASSERT_NE(frameBuffer, nullptr);
    ASSERT_TRUE(frameBuffer->applyFBO());
    frameBuffer->clearFBO();
    renderer->setDepthTest(true);
    const GLuint white = solidTexture(Color4B::WHITE);
    // The near quad is queued first and the far one second. Without a working depth buffer the
    // later green quad would cover the red one, so a red pixel shows that the attached depth
    // target was used.
    V3F_C4B_T2F_Quad nearQuad = rendererTestQuad(0, 0, 64, 64, Color4B(255, 0, 0, 255), 10.0f);
    V3F_C4B_T2F_Quad farQuad = rendererTestQuad(0, 0, 64, 64, Color4B(0, 255, 0, 255), -10.0f);
    QuadCommand first, second;
    first.init(0.0f, white, programState, BlendFunc::DISABLE, &nearQuad, 1, Mat4(), 0);
    second.init(0.0f, white, programState, BlendFunc::DISABLE, &farQuad, 1, Mat4(), 0);
    renderer->addCommand(&first);
    renderer->addCommand(&second);
    renderer->render();
    renderer->setDepthTest(false);
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255}));
}

TEST_F(FrameBufferDrawing, reports_a_frame_buffer_without_attachments_incomplete_and_does_not_clear_it)
{
    FrameBuffer* frameBuffer = FrameBuffer::create(2, 16, 16);
    ASSERT_NE(frameBuffer, nullptr);
    // An incomplete frame buffer is reported through the return value and must not raise a GL
    // error.
    EXPECT_FALSE(frameBuffer->applyFBO());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // glClear on a bound incomplete frame buffer raises GL_INVALID_FRAMEBUFFER_OPERATION, so an
    // error here would show that the clear was issued anyway.
    frameBuffer->clearFBO();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "no clear of an incomplete frame buffer";

    // A colour target is enough, with no depth-stencil target attached. The earlier failure must
    // not stick: completeness is judged again after the attachment.
    frameBuffer->attachRenderTarget(RenderTargetRenderBuffer::create(16, 16));
    EXPECT_TRUE(frameBuffer->applyFBO()) << "complete once it has a colour target";
}

TEST_F(FrameBufferDrawing, clears_every_frame_buffer_with_its_own_values)
{
    FrameBuffer* red = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    FrameBuffer* green = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    ASSERT_TRUE(red && green);
    red->setClearColor(Color4F(1, 0, 0, 1));
    green->setClearColor(Color4F(0, 1, 0, 1));
    // Neither buffer has been applied by the test yet; the static call has to reach both and use
    // each one's own colour.
    FrameBuffer::clearAllFBOs();
    // Pixels are read from the bound frame buffer, so applying red or green selects which one the
    // next read looks at.
    red->applyFBO();
    EXPECT_EQ(readPixel(5, 5), (Rgba{255, 0, 0, 255}));
    green->applyFBO();
    EXPECT_EQ(readPixel(5, 5), (Rgba{0, 255, 0, 255}));
}

TEST_F(FrameBufferDrawing, clears_its_depth_every_frame_after_the_renderer_turned_depth_writes_off)
{
    FrameBuffer* frameBuffer = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    ASSERT_NE(frameBuffer, nullptr);
    const GLuint white = solidTexture(Color4B::WHITE);
    // Two frames as the director draws them: the renderer's clear (which leaves depth writes
    // off), the frame buffers' clears, then a depth-tested quad into the frame buffer.
    auto drawFrame = [&](Color4B colour, float z) {
        // The order matters: the renderer's clear leaves the depth mask off, and glClear obeys
        // that mask, so the frame buffer's clear that follows must enable depth writes itself or
        // the old depth survives.
        renderer->clear();
        FrameBuffer::clearAllFBOs();
        // A failed assertion returns from the lambda, not from the test, which is why the lambda
        // must return void.
        ASSERT_TRUE(frameBuffer->applyFBO());
        renderer->setDepthTest(true);
        V3F_C4B_T2F_Quad quad = rendererTestQuad(0, 0, 64, 64, colour, z);
        QuadCommand command;
        command.init(0.0f, white, programState, BlendFunc::DISABLE, &quad, 1, Mat4(), 0);
        renderer->addCommand(&command);
        renderer->render();
        renderer->setDepthTest(false);
    };
    drawFrame(Color4B(255, 0, 0, 255), 10.0f);
    ASSERT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255}));
    // The second quad lies at z -10, behind the first frame's quad at z 10. It can show only if
    // the first frame's depth was cleared in between.
    drawFrame(Color4B(0, 255, 0, 255), -10.0f);
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 255, 0, 255})) << "the farther quad of the second frame";
}

// The frame's clear leaves depth at 1, so the default depth brush right after it has nothing to
// do; once something was drawn it must clear again.
TEST_F(FrameBufferDrawing, the_depth_brush_clears_what_was_drawn_since_the_frames_clear)
{
    Renderer* frameRenderer = Director::getInstance()->getRenderer();
    frameRenderer->initGLView();
    const GLuint white = solidTexture(Color4B::WHITE);
    // Queues and renders one quad at once, with depth testing on for that draw alone, so brush
    // calls between two draws take effect in the order written.
    auto drawDepthTested = [&](Color4B colour, float z) {
        frameRenderer->setDepthTest(true);
        V3F_C4B_T2F_Quad quad = rendererTestQuad(0, 0, 64, 64, colour, z);
        QuadCommand command;
        command.init(0.0f, white, programState, BlendFunc::DISABLE, &quad, 1, Mat4(), 0);
        frameRenderer->addCommand(&command);
        frameRenderer->render();
        frameRenderer->setDepthTest(false);
    };
    auto* brush = CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);

    frameRenderer->clear();
    brush->drawBackground(nullptr);
    drawDepthTested(Color4B(255, 0, 0, 255), 10.0f);
    ASSERT_EQ(readPixel(32, 32), (Rgba{255, 0, 0, 255}));
    // The red quad left near depth behind. If the brush treated this call as having nothing to do,
    // as it may right after the frame's clear, the green quad at z -10 would fail the depth test
    // and the pixel would stay red.
    brush->drawBackground(nullptr);
    drawDepthTested(Color4B(0, 255, 0, 255), -10.0f);
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 255, 0, 255})) << "the brush cleared the near quad's depth";
}

// One set of write masks left in GL before the clear. The stencil member is a bit mask, 0xFF for
// the low eight bits and 0x00 for none, while the other two are plain on or off.
struct ClearMasksCase {
    const char* name;
    bool colourWrites;
    bool depthWrites;
    GLuint stencilWrites;
};

class FrameBufferClearMasks : public FrameBufferDrawing,
                              public ::testing::WithParamInterface<ClearMasksCase> {};

TEST_P(FrameBufferClearMasks, clears_whatever_masks_are_set_and_puts_them_back)
{
    const ClearMasksCase& c = GetParam();
    FrameBuffer* frameBuffer = makeFrameBuffer(RenderTargetRenderBuffer::create(kGLTestWidth, kGLTestHeight));
    ASSERT_NE(frameBuffer, nullptr);
    frameBuffer->setClearColor(Color4F(0, 0, 1, 1));
    frameBuffer->setClearStencil(1);
    ASSERT_TRUE(frameBuffer->applyFBO());
    // Fills the buffer with red and stencil 0, the opposite of the blue and 1 set on the frame
    // buffer, so a clear blocked by a mask leaves values that the checks below reject.
    glClearColor(1, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const GLboolean colour = c.colourWrites ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    glDepthMask(c.depthWrites ? GL_TRUE : GL_FALSE);
    glStencilMask(c.stencilWrites);
    frameBuffer->clearFBO();
    ASSERT_TRUE(frameBuffer->applyFBO());

    const GL::WriteMasks after = GL::getWriteMasks();
    EXPECT_EQ(after.red && after.green && after.blue && after.alpha, c.colourWrites);
    EXPECT_EQ(after.depth, c.depthWrites);
    // Only the low eight bits are compared, since those are the bits the cases set.
    EXPECT_EQ(after.stencil & 0xFFu, c.stencilWrites & 0xFFu);

    // Two of the cases leave colour writes off, which would keep the yellow quad below from
    // showing, so the masks are reset once they have been checked.
    GL::setWriteMasks(GL::WriteMasks{});
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 255, 255})) << "the clear colour";
    // Only where the stencil holds the clear value 1 does a quad pass an EQUAL test.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    drawQuad(solidTexture(kFrameBufferYellow), 0, 0, 64, 64);
    glDisable(GL_STENCIL_TEST);
    EXPECT_EQ(readPixel(32, 32), (Rgba{255, 255, 0, 255})) << "the clear stencil";
}

INSTANTIATE_TEST_SUITE_P(
    LeftMasks, FrameBufferClearMasks,
    ::testing::Values(ClearMasksCase{"all_writes_on", true, true, 0xFF},
                      ClearMasksCase{"depth_writes_off", true, false, 0xFF},
                      ClearMasksCase{"colour_and_stencil_writes_off", false, true, 0x00},
                      ClearMasksCase{"every_write_off", false, false, 0x00}),
    [](const ::testing::TestParamInfo<ClearMasksCase>& info) { return std::string(info.param.name); });

TEST(FrameBuffer, rejects_a_zero_size_and_has_no_default_without_a_view)
{
    // There is no fixture here to set up GL, so the test asks for a context itself.
    ASSERT_TRUE(ensureGLContext());
    EXPECT_EQ(FrameBuffer::create(1, 0, 16), nullptr);
    EXPECT_EQ(RenderTargetRenderBuffer::create(16, 0), nullptr);
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);
    EXPECT_EQ(FrameBuffer::getDefaultFBO(), nullptr);
    FrameBuffer::applyDefaultFBO();  // nothing to apply
}

TEST(FrameBuffer, leaves_the_set_of_frame_buffers_when_destroyed)
{
    ASSERT_TRUE(ensureGLContext());
    // Other frame buffers may already exist, so the count is compared with its starting value
    // rather than with fixed numbers.
    const std::size_t before = FrameBuffer::getFrameBufferCount();
    FrameBuffer* frameBuffer = FrameBuffer::create(3, 8, 8);
    ASSERT_NE(frameBuffer, nullptr);
    frameBuffer->retain();
    EXPECT_EQ(FrameBuffer::getFrameBufferCount(), before + 1);
    frameBuffer->release();
    // The retain and release cancel out, which leaves the pool's reference as the last one.
    // Clearing the pool drops it, and the destructor must take the buffer out of the set.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(FrameBuffer::getFrameBufferCount(), before);
}

}  // namespace
}  // namespace engine::test
