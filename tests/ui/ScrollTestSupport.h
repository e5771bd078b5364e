#pragma once

// Shared pieces of the scrolling-container tests: the UI scene with the engine clock under the
// test's control, frames of 1/60 s, and drags as a finger makes them, one move a frame.

#include <chrono>

#include "UiTestSupport.h"
#include "base/Clock.h"

namespace engine::test {

class ScrollSceneTest : public UiSceneTest {
protected:
    /// One frame 1/60 s after the previous one.
    void frame()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) frame();
    }
    /// Down at `from`, then `steps` moves of `step`, one a frame; up at the last point when `release`.
    void drag(Vec2 from, Vec2 step, int steps, bool release = true)
    {
        touchBegin(from.x, from.y);
        Vec2 at = from;
        for (int i = 0; i < steps; ++i) {
            frame();
            at += step;
            touchMove(at.x, at.y);
        }
        if (release) touchEnd(at.x, at.y);
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
};

}  // namespace engine::test
