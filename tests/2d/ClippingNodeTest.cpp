#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "SpriteTestSupport.h"
#include "base/Log.h"
#include "renderer/FrameBuffer.h"
#include "renderer/RenderTargetRenderBuffer.h"
#include "renderer/StencilState.h"
#include "scene/Camera.h"

namespace engine::test {
namespace {

class ClippingDrawing : public SpriteSceneTest {
protected:
    /// A draw node holding one opaque rectangle from (x0, y0) to (x1, y1).
    static DrawNode* rectangle(float x0, float y0, float x1, float y1)
    {
        DrawNode* node = DrawNode::create();
        const Vec2 corners[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
        node->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        return node;
    }

    /// A clipping node with `stencil` around a full-window red layer.
    static ClippingNode* clippedRed(Node* stencil)
    {
        ClippingNode* clipper = ClippingNode::create(stencil);
        clipper->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        return clipper;
    }
};

TEST_F(ClippingDrawing, content_shows_only_inside_the_stencil_and_inverted_only_outside)
{
    struct Case {
        bool inverted;
        Rgba inside;
        Rgba outside;
    };
    for (const Case& c : {Case{false, kRed, kClear}, Case{true, kClear, kRed}}) {
        scene->removeAllChildren();
        ClippingNode* clipper = clippedRed(rectangle(16, 16, 48, 48));
        clipper->setInverted(c.inverted);
        scene->addChild(clipper);
        drawFrame();
        EXPECT_EQ(readPixel(32, 32), c.inside) << "inverted " << c.inverted;
        EXPECT_EQ(readPixel(4, 4), c.outside) << "inverted " << c.inverted;
        EXPECT_EQ(readPixel(60, 32), c.outside) << "inverted " << c.inverted;
    }
}

TEST_F(ClippingDrawing, an_alpha_threshold_ignores_the_stencils_transparent_texels)
{
    // Left half transparent, right half opaque.
    SpritePicture picture(8, 8, Rgba{255, 255, 255, 255});
    picture.paint(0, 0, 4, 8, Rgba{0, 0, 0, 0});
    Texture2D* texture = cachedTexture(picture, "half-clear");
    struct Case {
        float threshold;
        bool inverted;
        Rgba left;
        Rgba right;
    };
    const Case cases[] = {
        {0.5f, false, kClear, kRed},
        {0.5f, true, kRed, kClear},
        {1.0f, false, kRed, kRed},  // without a threshold the whole sprite rectangle counts
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Sprite* stencil = Sprite::createWithTexture(texture);
        stencil->setScale(8);
        stencil->setPosition(32, 32);
        ClippingNode* clipper = clippedRed(stencil);
        clipper->setAlphaThreshold(c.threshold);
        clipper->setInverted(c.inverted);
        scene->addChild(clipper);
        drawFrame();
        EXPECT_EQ(readPixel(16, 32), c.left) << c.threshold << " inverted " << c.inverted;
        EXPECT_EQ(readPixel(48, 32), c.right) << c.threshold << " inverted " << c.inverted;
    }
}

TEST_F(ClippingDrawing, nested_clipping_shows_content_only_inside_both_stencils)
{
    ClippingNode* outer = ClippingNode::create(rectangle(0, 0, 32, 64));  // left half
    ClippingNode* inner = clippedRed(rectangle(0, 0, 64, 32));            // bottom half
    outer->addChild(inner);
    scene->addChild(outer);
    drawFrame();
    EXPECT_EQ(readPixel(16, 16), kRed);
    EXPECT_EQ(readPixel(48, 16), kClear);
    EXPECT_EQ(readPixel(16, 48), kClear);
    EXPECT_EQ(readPixel(48, 48), kClear);
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

TEST_F(ClippingDrawing, a_global_z_order_moves_the_clipped_content_and_still_clips_it)
{
    // A full-window blue sibling added after the clipping node: the node's global z-order
    // decides which of the two is on top, and the clipping holds either way.
    struct Case {
        float globalZ;
        Rgba inside;
        Rgba outside;
    };
    for (const Case& c : {Case{3.0f, kRed, kBlue}, Case{-2.0f, kBlue, kBlue}, Case{0.0f, kBlue, kBlue}}) {
        scene->removeAllChildren();
        ClippingNode* clipper = clippedRed(rectangle(16, 16, 48, 48));
        clipper->setGlobalZOrder(c.globalZ);
        scene->addChild(clipper);
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 64, 64));
        drawFrame();
        EXPECT_EQ(readPixel(32, 32), c.inside) << "global z " << c.globalZ;
        EXPECT_EQ(readPixel(4, 4), c.outside) << "global z " << c.globalZ;
        EXPECT_EQ(readPixel(60, 32), c.outside) << "global z " << c.globalZ;
    }
    // Alone, with a global z-order, the node shows its content inside the stencil only and
    // never the stencil itself.
    for (const float globalZ : {3.0f, -2.0f}) {
        scene->removeAllChildren();
        ClippingNode* clipper = clippedRed(rectangle(16, 16, 48, 48));
        clipper->setGlobalZOrder(globalZ);
        scene->addChild(clipper);
        drawFrame();
        EXPECT_EQ(readPixel(32, 32), kRed) << "global z " << globalZ;
        EXPECT_EQ(readPixel(4, 4), kClear) << "global z " << globalZ;
        EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
    }
}

TEST_F(ClippingDrawing, a_pass_leaves_the_stencil_and_depth_state_as_it_found_it)
{
    drawFrame();  // the state a frame leaves without any clipping
    const GL::StencilState before = GL::captureStencilState();
    scene->addChild(clippedRed(rectangle(16, 16, 48, 48)));
    drawFrame();
    const GL::StencilState after = GL::captureStencilState();
    EXPECT_EQ(after.testEnabled, before.testEnabled);
    EXPECT_EQ(after.writeMask, before.writeMask);
    EXPECT_EQ(after.function, before.function);
    EXPECT_EQ(after.reference, before.reference);
    EXPECT_EQ(after.valueMask, before.valueMask);
    EXPECT_EQ(after.depthPassOperation, before.depthPassOperation);
    EXPECT_EQ(after.depthWriteMask, before.depthWriteMask);
}

TEST_F(ClippingDrawing, a_clipping_node_without_children_draws_not_even_its_stencil)
{
    scene->addChild(ClippingNode::create(rectangle(0, 0, 64, 64)));
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(readPixel(32, 32), kClear);
}

TEST_F(ClippingDrawing, nesting_deeper_than_the_stencil_bits_logs_once_and_draws_the_rest_unclipped)
{
    ASSERT_EQ(GL::stencilBits(), 8);
    std::vector<std::string> lines;
    setLogListener([&](const std::string& line) { lines.push_back(line); });
    // Nine levels; the outer eight clip to the left half, the ninth has a stencil (a white
    // rectangle over the right half) it has no bit for.
    Node* parent = scene;
    for (int level = 0; level < 8; ++level) {
        ClippingNode* clipper = ClippingNode::create(rectangle(0, 0, 32, 64));
        parent->addChild(clipper);
        parent = clipper;
    }
    ClippingNode* ninth = clippedRed(rectangle(32, 0, 64, 64));
    parent->addChild(ninth);
    drawFrame();
    drawFrame();
    setLogListener(nullptr);
    EXPECT_EQ(readPixel(16, 32), kRed);    // inside the outer eight, the ninth does not hide it
    EXPECT_EQ(readPixel(48, 32), kClear);  // outside them; the ninth's stencil is not drawn
    int warnings = 0;
    for (const std::string& line : lines) warnings += line.find("stencil bits") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

TEST_F(ClippingDrawing, a_camera_frame_buffer_without_stencil_draws_unclipped_and_the_window_still_clips)
{
    // A camera drawing into a blue frame buffer that has no stencil, before the window's camera.
    experimental::FrameBuffer* buffer = experimental::FrameBuffer::create(1, kSize, kSize);
    ASSERT_NE(buffer, nullptr);
    buffer->attachRenderTarget(experimental::RenderTargetRenderBuffer::create(kSize, kSize));
    buffer->setClearColor(Color4F(0, 0, 1, 1));
    Camera* offscreen = Camera::create();
    offscreen->setFrameBufferObject(buffer);
    offscreen->setCameraFlag(CameraFlag::USER1);
    scene->addChild(offscreen);
    // Each camera sees a clipping node with a red square over the lower left quarter, clipped
    // to the middle of the window.
    for (CameraFlag flag : {CameraFlag::USER1, CameraFlag::DEFAULT}) {
        ClippingNode* clipper = ClippingNode::create(rectangle(16, 16, 48, 48));
        clipper->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
        clipper->setCameraMask(static_cast<unsigned short>(flag));
        scene->addChild(clipper);
    }
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame();
        EXPECT_EQ(readPixel(20, 20), kRed) << "frame " << frame;
        EXPECT_EQ(readPixel(4, 4), kClear) << "frame " << frame;
        EXPECT_EQ(readPixel(40, 40), kClear) << "frame " << frame;
        ASSERT_TRUE(buffer->applyFBO());
        EXPECT_EQ(readPixel(4, 4), kRed) << "frame " << frame << ": no stencil, nothing clipped";
        EXPECT_EQ(readPixel(40, 40), kBlue) << "frame " << frame << ": the stencil is not drawn as colour";
        experimental::FrameBuffer::applyDefaultFBO();
    }
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

}  // namespace
}  // namespace engine::test
