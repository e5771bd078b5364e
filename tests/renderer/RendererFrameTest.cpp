/*
 * Runs whole frames through the director and checks which nodes are drawn and which are culled. A
 * test node asks the renderer about its visibility inside draw, remembers the answer and queues a
 * textured quad if it is visible; pixels read back afterwards show whether the quad reached the
 * screen. Culling depends on state the renderer holds between setVisibilityCulling and
 * clearVisibilityCulling, so one test also drives that pair by hand.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {
namespace {

// A node that draws its content box as one solid quad, when the renderer finds it visible.
class RendererFrameBox : public Node {
public:
    static RendererFrameBox* create(unsigned int texture) { return createAutoreleased<RendererFrameBox>(texture); }
    using Node::init;
    bool init(unsigned int texture)
    {
        _texture = texture;
        return Node::init();
    }

    // Called for a culled box too: the box asks, stores false and queues nothing, so wasVisible
    // reflects the latest frame.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override
    {
        wasVisible = renderer->checkVisibility(transform, getContentSize());
        if (!wasVisible) return;
        const Size size = getContentSize();
        const Color4B white = Color4B::WHITE;
        // The quad and the command are members because addCommand takes an address and the drawing
        // follows after draw has returned.
        _quad.tl = {Vec3(0, size.height, 0), white, {0, 1}};
        _quad.bl = {Vec3(0, 0, 0), white, {0, 0}};
        _quad.tr = {Vec3(size.width, size.height, 0), white, {1, 1}};
        _quad.br = {Vec3(size.width, 0, 0), white, {1, 0}};
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP);
        _command.init(getGlobalZOrder(), _texture, state, BlendFunc::DISABLE, &_quad, 1, transform, flags);
        renderer->addCommand(&_command);
    }

    bool wasVisible = false;

private:
    unsigned int _texture = 0;
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _command;
};

class RendererFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = ensureDirectorWithView(kGLTestWidth, kGLTestHeight, kGLTestWidth, kGLTestHeight);
        ASSERT_NE(director, nullptr);
        const unsigned char red[4] = {255, 0, 0, 255};
        glGenTextures(1, &texture);
        GL::bindTexture2D(texture);
        // With no mipmaps uploaded, the default minifying filter would leave the texture
        // incomplete and it would sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    }
    void TearDown() override
    {
        // The director goes first with its running scene, the pool then frees what it still holds,
        // and the texture the boxes draw with goes last.
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        GL::deleteTexture(texture);
    }

    Director* director = nullptr;
    GLuint texture = 0;
};

// One box visits three places: x from 64 to 128 is on screen, -200 to -136 is outside, and -60 to
// 4 leaves a strip 4 pixels wide, enough to keep it visible.
TEST_F(RendererFrame, a_director_frame_draws_the_queued_quads_and_skips_boxes_out_of_view)
{
    Scene* scene = Scene::create();
    RendererFrameBox* box = RendererFrameBox::create(texture);
    box->setContentSize(Size(64, 64));
    box->setPosition(64, 64);
    scene->addChild(box);
    director->runWithScene(scene);

    director->mainLoop();
    EXPECT_TRUE(box->wasVisible);
    EXPECT_EQ(readPixel(96, 96), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);

    box->setPosition(-200, 64);  // wholly left of the screen
    director->mainLoop();
    EXPECT_FALSE(box->wasVisible);
    EXPECT_EQ(readPixel(96, 96), (Rgba{0, 0, 0, 255}));

    box->setPosition(-60, 64);  // partly on screen
    director->mainLoop();
    EXPECT_TRUE(box->wasVisible);
    EXPECT_EQ(readPixel(2, 96), (Rgba{255, 0, 0, 255}));
}

// Without a culling pass the far box counts as visible, so it is accepted, refused and accepted
// again around the pair of calls. The box at (10, 10) shows that the pass does not simply refuse
// everything.
TEST_F(RendererFrame, culls_only_between_setting_and_clearing_a_culled_pass)
{
    Renderer* renderer = director->getRenderer();
    Mat4 farAway;
    Mat4::createTranslation(-1000.0f, -1000.0f, 0.0f, &farAway);
    Mat4 onScreen;
    Mat4::createTranslation(10.0f, 10.0f, 0.0f, &onScreen);
    const Size size(10, 10);
    EXPECT_TRUE(renderer->checkVisibility(farAway, size)) << "no pass";

    Mat4 orthographic;
    // The projection spans exactly the window, so a 10 by 10 box at (-1000, -1000) lies far beyond
    // its left and bottom edges.
    Mat4::createOrthographicOffCenter(0, kGLTestWidth, 0, kGLTestHeight, -1024, 1024, &orthographic);
    const Size window(kGLTestWidth, kGLTestHeight);
    renderer->setVisibilityCulling(orthographic, window, Rect(Vec2::ZERO, window));
    EXPECT_FALSE(renderer->checkVisibility(farAway, size));
    EXPECT_TRUE(renderer->checkVisibility(onScreen, size));
    renderer->clearVisibilityCulling();
    EXPECT_TRUE(renderer->checkVisibility(farAway, size));
}

// Only the default camera's pass culls: a box outside the window is still offered to a second
// camera (which may look elsewhere).
TEST_F(RendererFrame, a_second_camera_sees_boxes_the_default_camera_culls)
{
    Scene* scene = Scene::create();
    Camera* other = Camera::create();
    // The camera's flag and the box's mask must match, or this camera would pass the box over and
    // wasVisible would stay at its initial false.
    other->setCameraFlag(CameraFlag::USER1);
    scene->addChild(other);
    RendererFrameBox* box = RendererFrameBox::create(texture);
    box->setContentSize(Size(64, 64));
    box->setPosition(-200, 64);
    box->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    scene->addChild(box);
    director->runWithScene(scene);

    director->mainLoop();
    EXPECT_TRUE(box->wasVisible);
    Mat4 farAway;
    Mat4::createTranslation(-1000.0f, -1000.0f, 0.0f, &farAway);
    EXPECT_TRUE(director->getRenderer()->checkVisibility(farAway, Size(1, 1)))
        << "culling ends with the scene's passes";
}

}  // namespace
}  // namespace engine::test
