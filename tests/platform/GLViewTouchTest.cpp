/*
 * Feeds raw surface-pixel touches to the handlers of a recording view and checks the events that
 * come out. Each test gets a new view; call() builds the parallel id and coordinate arrays, the
 * handler maps the ids to slots of the shared TouchSlotTable, and the outcome is read from
 * view.events. The slot numbers expected here hold only if that shared table is empty when the
 * test begins.
 */
#include "event/Touch.h"
#include "platform/GLView.h"
#include "platform/TouchSlotTable.h"
#include "support/GLTestContext.h"
#include "support/RecordingGLView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::EventTouch;
using engine::Vec2;
using engine::test::RecordingGLView;

// Points come out of a float division by the 2.4 scale, so they are compared within a thousandth
// of a point, not exactly.
constexpr float kTouchTolerance = 1e-3f;

// A 1536 × 2048 frame under the game's 640 × 1140 fixed-width design: 2.4 pixels per point,
// viewport origin (0, -0.8).
class GLViewTouchTest : public engine::test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // Fixed width gives a scale of 1536 / 640 = 2.4 and a design height of 2048 / 2.4, rounded
        // up to 854. Since 854 × 2.4 = 2049.6 exceeds the frame by 1.6 pixels, centring puts the
        // viewport origin at -0.8.
        view.setDesignResolutionSize(640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);
    }

    // Calls a handler with one entry per id, all at surface pixel (x, y).
    template <typename Handler>
    void call(Handler handler, std::vector<std::intptr_t> ids, float x = 240.0f, float y = 479.2f)
    {
        // The arrays live only for the duration of the call, so the handler must not keep pointers
        // into them.
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view.*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    RecordingGLView view{1536, 2048};
};

TEST_F(GLViewTouchTest, began_touches_arrive_in_design_points_with_their_slot_as_id)
{
    call(&RecordingGLView::handleTouchesBegin, {0x1000, 0x2000});
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0].code, EventTouch::EventCode::BEGAN);
    ASSERT_EQ(view.events[0].touches.size(), 2u);
    // The platform ids 0x1000 and 0x2000 do not reach listeners; the touches carry slot numbers,
    // handed out in the order of the entries.
    EXPECT_EQ(view.events[0].touches[0].id, 0);
    EXPECT_EQ(view.events[0].touches[1].id, 1);
    // The default pixel (240, 479.2) maps to (240 / 2.4, (479.2 + 0.8) / 2.4) = (100, 200).
    EXPECT_NEAR(view.events[0].touches[0].point.x, 100.0f, kTouchTolerance);
    EXPECT_NEAR(view.events[0].touches[0].point.y, 200.0f, kTouchTolerance);
}

TEST_F(GLViewTouchTest, calls_that_collect_no_touch_dispatch_nothing)
{
    call(&RecordingGLView::handleTouchesEnd, {42});
    call(&RecordingGLView::handleTouchesMove, {42});
    call(&RecordingGLView::handleTouchesCancel, {42});
    call(&RecordingGLView::handleTouchesBegin, {});
    // With a negative count the handler must return before it reads the arrays, which are null
    // here.
    view.handleTouchesBegin(-3, nullptr, nullptr, nullptr);
    EXPECT_TRUE(view.events.empty());
}

TEST_F(GLViewTouchTest, an_unknown_id_among_ended_touches_leaves_the_others_in_the_event)
{
    call(&RecordingGLView::handleTouchesBegin, {1, 2});
    // Unknown ids stand on both sides of the known one, so neither a leading nor a trailing
    // stranger may cost id 1 its place in the event.
    call(&RecordingGLView::handleTouchesEnd, {99, 1, 98});
    ASSERT_EQ(view.events.size(), 2u);
    EXPECT_EQ(view.events[1].code, EventTouch::EventCode::ENDED);
    ASSERT_EQ(view.events[1].touches.size(), 1u);
    EXPECT_EQ(view.events[1].touches[0].id, 0);
    EXPECT_FALSE(engine::TouchSlotTable::shared().hasId(1));
    EXPECT_TRUE(engine::TouchSlotTable::shared().hasId(2));
}

TEST_F(GLViewTouchTest, ended_and_cancelled_touches_are_released_after_dispatch)
{
    const struct {
        void (RecordingGLView::*handler)(int, const std::intptr_t[], const float[], const float[]);
        EventTouch::EventCode code;
    } cases[] = {{&RecordingGLView::handleTouchesEnd, EventTouch::EventCode::ENDED},
                 {&RecordingGLView::handleTouchesCancel, EventTouch::EventCode::CANCELLED}};
    for (const auto& c : cases) {
        view.events.clear();  // the recorded references are dropped below
        call(&RecordingGLView::handleTouchesBegin, {7});
        call(c.handler, {7});
        ASSERT_EQ(view.events.size(), 2u);
        EXPECT_EQ(view.events[1].code, c.code);
        // This raw pointer is still valid after the table has let go because the recorded events
        // hold references of their own.
        engine::Touch* touch = view.events[1].touches.at(0).touch;
        // Two recorded references remain (began and ended events); the table's is gone.
        EXPECT_EQ(touch->getReferenceCount(), 2u);
        // The slot must be free again here, or id 7 would still count as held when the next case
        // begins it.
        EXPECT_EQ(engine::TouchSlotTable::shared().getUsedSlotCount(), 0);
        // One release for each recorded event; the second one drops the last reference, so the
        // touch must not be used after it.
        touch->release();
        touch->release();
    }
    view.events.clear();
}

TEST_F(GLViewTouchTest, moves_update_previous_and_current_points)
{
    call(&RecordingGLView::handleTouchesBegin, {5}, 240.0f, 479.2f);
    call(&RecordingGLView::handleTouchesMove, {5}, 480.0f, 959.2f);
    ASSERT_EQ(view.events.size(), 2u);
    EXPECT_EQ(view.events[1].code, EventTouch::EventCode::MOVED);
    const RecordingGLView::RecordedTouch& moved = view.events[1].touches.at(0);
    // Pixel (480, 959.2) maps to (480 / 2.4, 960 / 2.4) = (200, 400).
    EXPECT_NEAR(moved.point.x, 200.0f, kTouchTolerance);
    EXPECT_NEAR(moved.point.y, 400.0f, kTouchTolerance);
    // After a single move the previous and the start point are both still the began point.
    EXPECT_NEAR(moved.previousPoint.y, 200.0f, kTouchTolerance);
    EXPECT_NEAR(moved.startPoint.y, 200.0f, kTouchTolerance);
}

TEST_F(GLViewTouchTest, reads_at_most_ten_entries_of_one_call)
{
    std::vector<std::intptr_t> ids;
    for (std::intptr_t id = 1; id <= 14; ++id) ids.push_back(id);
    call(&RecordingGLView::handleTouchesBegin, ids);
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0].touches.size(), 10u);
    // The limit of ten belongs to the call, not to the table, which has fifteen slots: id 11 would
    // have found room but was never read.
    EXPECT_FALSE(engine::TouchSlotTable::shared().hasId(11));
}

}  // namespace
