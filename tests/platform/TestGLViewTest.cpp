#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

namespace {

class TestGLViewTest : public engine::test::GLTestFixture {
protected:
    void TearDown() override { engine::Director::destroyInstance(); }
};

TEST_F(TestGLViewTest, lets_the_director_draw_frames_into_the_shared_context)
{
    engine::Director* director = engine::test::ensureDirectorWithView(32, 48, 320, 480);
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->getWinSize(), engine::Size(320, 480));
    auto* view = dynamic_cast<engine::test::TestGLView*>(director->getOpenGLView());
    ASSERT_NE(view, nullptr);

    director->runWithScene(engine::Scene::create());
    // White before; the director's frame clears the default frame buffer to opaque black.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    director->mainLoop();
    director->mainLoop();
    EXPECT_EQ(view->swapCount, 2);
    EXPECT_EQ(engine::test::readPixel(16, 24), (engine::test::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(engine::test::glTestSurface()->getWidth(), 32);

    // Asking again with the same size keeps the view and only changes the design size.
    EXPECT_EQ(engine::test::ensureDirectorWithView(32, 48, 640, 960), director);
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(director->getWinSize(), engine::Size(640, 960));
}

}  // namespace
