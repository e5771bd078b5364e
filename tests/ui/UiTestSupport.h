#pragma once

// Shared pieces of the UI tests: a director drawing a 64 × 64 design into the headless test
// surface, touches injected through the GL view's touch entry points as a player's would
// arrive, and pixel reads in design points.

#include <gtest/gtest.h>

#include <cstdint>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "platform/GLView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {

inline constexpr Rgba kUiRed{255, 0, 0, 255};
inline constexpr Rgba kUiGreen{0, 255, 0, 255};
inline constexpr Rgba kUiBlue{0, 0, 255, 255};
inline constexpr Rgba kUiBlack{0, 0, 0, 255};

/// Fixture: a 64 × 64 surface showing a 64 × 64 design with a running scene.
class UiSceneTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        director = ensureDirectorWithView(kSize, kSize, kSize, kSize);
        ASSERT_NE(director, nullptr);
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop();
    }

    void TearDown() override
    {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /// Draws one frame.
    void drawFrame() { director->mainLoop(); }

    /// A finger at design point (x, y) (y up), through the view's entry points.
    void touchBegin(float x, float y) { touch(&GLView::handleTouchesBegin, x, y); }
    void touchMove(float x, float y) { touch(&GLView::handleTouchesMove, x, y); }
    void touchEnd(float x, float y) { touch(&GLView::handleTouchesEnd, x, y); }
    void touchCancel(float x, float y) { touch(&GLView::handleTouchesCancel, x, y); }
    /// Down at `from`, up at `to`.
    void tap(Vec2 from, Vec2 to)
    {
        touchBegin(from.x, from.y);
        touchMove(to.x, to.y);
        touchEnd(to.x, to.y);
    }

    /// The pixel at design point (x, y) (the design fills the surface one to one).
    Rgba pixelAt(int x, int y) const { return readPixel(x, y); }

    Director* director = nullptr;
    Scene* scene = nullptr;

private:
    void touch(void (GLView::*handler)(int, const std::intptr_t[], const float[], const float[]), float x,
               float y)
    {
        const std::intptr_t id = 7;
        const float xs[] = {x};
        const float ys[] = {float(kSize) - y};  // the view counts pixels from the top
        (director->getOpenGLView()->*handler)(1, &id, xs, ys);
    }
};

}  // namespace engine::test
