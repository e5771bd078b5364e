// A desktop window: its size fitted to the screen's work area at the game's shape, and the
// letterboxed frame it shows when the player resizes it.
#include "platform/GLView.h"
#include "platform/linux/GlfwWindow.h"
#include "support/GLTestContext.h"
#include "support/RecordingGLView.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

TEST(WindowSize, a_window_fitted_to_the_work_area_keeps_the_shape_and_leaves_room_for_its_frame)
{
    const struct {
        int areaWidth, areaHeight;
        int width, height;  // fitted from 450 x 800
    } cases[] = {
        {1280, 1024, 518, 922},  // height bound
        {1920, 1040, 526, 936},  // a desktop panel taken off
        {3840, 2100, 1063, 1890},  // a large screen gets a large window
        {600, 2000, 540, 960},  // width bound
        {0, 0, 450, 800},  // no work area known: unchanged
    };
    for (const auto& c : cases) {
        int width = 450;
        int height = 800;
        engine::GlfwWindow::fitToArea(width, height, c.areaWidth, c.areaHeight);
        EXPECT_EQ(width, c.width) << c.areaWidth << " x " << c.areaHeight;
        EXPECT_EQ(height, c.height) << c.areaWidth << " x " << c.areaHeight;
    }
}

class WindowResizeTest : public engine::test::GLTestFixture {};

// The design area laid out for a 450 x 800 frame stays as it is; a resized frame shows all of
// it, centred, with bars on the long axis, and a touch lands on the same design point.
TEST_F(WindowResizeTest, a_resized_frame_letterboxes_the_design_area_and_touches_follow)
{
    const struct {
        const char* what;
        Size frame;
        Rect viewport;
    } cases[] = {
        {"wider: bars left and right", {900, 800}, {225.0f, 0.0f, 450.0f, 800.0f}},
        {"taller: bars above and below", {450, 1200}, {0.0f, 200.0f, 450.0f, 800.0f}},
        {"twice the size: no bars", {900, 1600}, {0.0f, 0.0f, 900.0f, 1600.0f}},
    };
    for (const auto& c : cases) {
        engine::test::RecordingGLView view(450, 800);
        view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
        const Size design = view.getDesignResolutionSize();
        const Vec2 beforeCentre = view.convertToDesignPoint(225.0f, 400.0f);
        view.resizeFrame(c.frame.width, c.frame.height);
        EXPECT_EQ(view.getDesignResolutionSize(), design) << c.what;
        EXPECT_EQ(view.getFrameSize(), c.frame) << c.what;
        const Rect& viewport = view.getViewPortRect();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1.0f) << c.what;
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1.0f) << c.what;
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1.0f) << c.what;
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(view.getScaleX(), view.getScaleY()) << c.what;
        // The frame's centre is still the design centre, and the viewport's corner its origin.
        const Vec2 centre = view.convertToDesignPoint(c.frame.width / 2, c.frame.height / 2);
        EXPECT_NEAR(centre.x, beforeCentre.x, 0.5f) << c.what;
        EXPECT_NEAR(centre.y, beforeCentre.y, 0.5f) << c.what;
        const Vec2 corner = view.convertToDesignPoint(viewport.origin.x, viewport.origin.y);
        EXPECT_NEAR(corner.x, 0.0f, 0.5f) << c.what;
        EXPECT_NEAR(corner.y, 0.0f, 0.5f) << c.what;
    }
    engine::test::RecordingGLView view(450, 800);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    const Rect viewport = view.getViewPortRect();
    view.resizeFrame(0, 800);  // an iconified window reports nothing to draw into
    EXPECT_EQ(view.getViewPortRect(), viewport);
    EXPECT_EQ(view.getFrameSize(), Size(450, 800));
}

// Under no border the frame shows a middle part of the design area; a resized window shows all
// of it with bars beside it, and the visible rectangle is then the whole design area: a game
// putting its buttons at the visible edges keeps them inside the picture, not out in the bars.
TEST_F(WindowResizeTest, a_resized_no_border_frame_shows_the_whole_design_area_and_no_more)
{
    for (const Size frame : {Size(900, 800), Size(450, 1200), Size(1000, 1000)}) {
        engine::test::RecordingGLView view(450, 800);
        view.setDesignResolutionSize(640, 1140, ResolutionPolicy::NO_BORDER);
        view.resizeFrame(frame.width, frame.height);
        const Rect visible = view.getVisibleRect();
        EXPECT_NEAR(visible.origin.x, 0.0f, 1e-3f) << frame.width << " x " << frame.height;
        EXPECT_NEAR(visible.origin.y, 0.0f, 1e-3f) << frame.width << " x " << frame.height;
        EXPECT_NEAR(visible.size.width, 640.0f, 1e-3f) << frame.width << " x " << frame.height;
        EXPECT_NEAR(visible.size.height, 1140.0f, 1e-3f) << frame.width << " x " << frame.height;
    }
}

}  // namespace
