#pragma once

// A GL view without a surface that records the touch events it would hand to the director,
// for tests of touch handling and of anything that calls the GL view's touch handlers.
//
//   engine::test::RecordingGLView view(1536, 2048);             // frame size in pixels
//   view.setDesignResolutionSize(640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);
//   view.handleTouchesBegin(1, ids, xs, ys);
//   ASSERT_EQ(view.events.size(), 1u);                           // one began event
//
// It shares the process-wide touch slot table with every other view: its constructor and
// destructor clear that table. The touches of each event are retained while recorded.

#include "event/EventTouch.h"
#include "math/Vec2.h"
#include "platform/GLView.h"

#include <vector>

namespace engine {
class Touch;

namespace test {

class RecordingGLView : public GLView {
public:
    /// What one recorded touch looked like when its event was dispatched.
    struct RecordedTouch {
        Touch* touch = nullptr;  ///< retained until the view is destroyed
        int id = 0;
        Vec2 point;              ///< design point, origin top left
        Vec2 previousPoint;
        Vec2 startPoint;
    };

    /// One dispatched event.
    struct RecordedEvent {
        EventTouch::EventCode code = EventTouch::EventCode::BEGAN;
        std::vector<RecordedTouch> touches;
    };

    /// A view whose frame and design size are `width` × `height` pixels; clears the touch table.
    RecordingGLView(float width, float height);
    /// Releases the recorded touches and clears the touch table.
    ~RecordingGLView() override;

    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool /*open*/) override {}

    /// Every event dispatched so far, in order.
    std::vector<RecordedEvent> events;

protected:
    void dispatchTouchEvent(EventTouch& event) override;
};

}  // namespace test
}  // namespace engine
