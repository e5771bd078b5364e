#pragma once

// A GL view that draws into the shared headless test context (GLTestContext.h), so a test can
// run director frames and read the pixels back from the same context its textures live in.
//
//   engine::Director* director = engine::test::ensureDirectorWithView(64, 64, 640, 640);
//   director->runWithScene(scene);
//   director->mainLoop();                          // one frame into frame buffer 0
//   auto pixel = engine::test::readPixel(32, 32);
//   ...
//   engine::Director::destroyInstance();           // in TearDown: ends the view too

#include "platform/GLView.h"
#include "platform/ResolutionPolicy.h"

namespace engine {
class Director;

namespace test {

class TestGLView : public GLView {
public:
    /// A view whose frame is `width` × `height` pixels; autoreleased.
    static TestGLView* create(int width, int height);

    /// Drops the reference the director holds (the director forgets the view after this).
    void end() override { release(); }
    /// True: the shared context exists.
    bool isOpenGLReady() override { return true; }
    /// Counts the frames presented (nothing is shown).
    void swapBuffers() override { ++swapCount; }
    void setIMEKeyboardState(bool /*open*/) override {}

    /// Frames presented so far.
    int swapCount = 0;

private:
    TestGLView() = default;
    bool init(int width, int height);

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

/// Makes the shared context current at `width` × `height`, gives the director a TestGLView of
/// that size (unless it already has one of that size) and sets the design resolution. Returns
/// the director, or nullptr when no GL context can be made.
Director* ensureDirectorWithView(int width, int height, float designWidth, float designHeight,
                                 ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL);

}  // namespace test
}  // namespace engine
