#pragma once

// Shared pieces of the UI tests: a director drawing a 64 × 64 design into the headless test
// surface, touches injected through the GL view's touch entry points as a player's would
// arrive.

#include <gtest/gtest.h>

#include <cstdint>

#include "2d/SpriteTestSupport.h"
#include "platform/GLView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "text/TextModule.h"

namespace engine::test {

/// Fixture: the 2d tests' 64 × 64 scene (a design filling the surface one to one, a temporary
/// resource root) plus touches at design points.
class UiSceneTest : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        installTextModule();
        SpriteSceneTest::SetUp();
        director->mainLoop();  // the scene is running from here on
    }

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
