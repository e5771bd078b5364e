#pragma once

// The UI scene fixture with a manual clock, so frames (and the per-frame updates of widgets)
// advance one sixtieth of a second at a time.

#include <chrono>

#include "UiTestSupport.h"
#include "base/Clock.h"

namespace engine::test {

class ClockedUiSceneTest : public UiSceneTest {
protected:
    /// Draws one frame, 1/60 s after the last.
    void frame()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }

    /// Places `widget` at the design point and draws a frame.
    template <typename W>
    W* place(W* widget, Vec2 position)
    {
        EXPECT_NE(widget, nullptr);
        widget->setPosition(position);
        scene->addChild(widget);
        frame();
        return widget;
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
};

}  // namespace engine::test
