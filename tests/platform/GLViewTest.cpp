/*
 * Checks how GLView maps a design area onto a frame and converts points, scissor boxes and
 * viewports between the two. Setting the design resolution computes the scales and a viewport
 * rectangle, and the conversions then use both, so each test sets it before it converts. Many
 * tests use a 1536 × 2048 frame with a 640 × 1140 design at fixed width, which gives a scale of
 * 2.4 and a viewport that starts at y = −0.8. Scissor values are read back from GL itself, which
 * is why the fixtures provide a context.
 */
#include "platform/GLView.h"
#include "renderer/Viewport.h"
#include "scene/Camera.h"
#include "support/GLTestContext.h"
#include "support/RecordingGLView.h"

#include <GLES2/gl2.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;
using engine::test::RecordingGLView;

// The expected values in the table are rounded to about four decimals, so an exact comparison
// would fail.
constexpr float kGLViewTolerance = 1e-3f;

// One row of the policy table: the frame in pixels, the design size in points and what the view
// must report once both are set.
struct PolicyCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    float scaleX;
    float scaleY;
    // Differs from `design` when one side is recomputed. At fixed width 2048 / 2.4 = 853.33 is
    // rounded up to 854, so the area covers the whole frame.
    Size adjustedDesign;
    // In pixels, centred on the frame. With bars at the sides the width is 640 × 1.796491 =
    // 1149.75 and the left edge (1536 − 1149.75) / 2 = 193.12. A negative origin means the area
    // reaches beyond the frame.
    Rect viewport;
    // The part of the design area that the frame shows, in points. Without borders that is 2048 /
    // 2.4 = 853.33 of the 1140 in height.
    Size visibleSize;
    // Where that part begins: (1140 − 853.33) / 2 = 143.33 points are cut off at the bottom and as
    // many at the top.
    Vec2 visibleOrigin;
};

// The scale is chosen from the two ratios 1536 / 640 = 2.4 and 2048 / 1140 = 1.796491. Exact fit
// uses each on its own axis, no border takes the larger for both, show all the smaller, and the
// fixed policies the ratio of the side they fix.
const PolicyCase kPolicyCases[] = {
    {"exact_fit_stretches_each_axis", {1536, 2048}, {640, 1140}, ResolutionPolicy::EXACT_FIT,
     2.4f, 1.796491f, {640, 1140}, {0, 0, 1536, 2048}, {640, 1140}, {0, 0}},
    {"no_border_overflows_vertically", {1536, 2048}, {640, 1140}, ResolutionPolicy::NO_BORDER,
     2.4f, 2.4f, {640, 1140}, {0, -344, 1536, 2736}, {640, 853.3333f}, {0, 143.3333f}},
    {"show_all_puts_bars_left_and_right", {1536, 2048}, {640, 1140}, ResolutionPolicy::SHOW_ALL,
     1.796491f, 1.796491f, {640, 1140}, {193.1228f, 0, 1149.7544f, 2048}, {640, 1140}, {0, 0}},
    {"fixed_height_recomputes_the_width", {1000, 2280}, {640, 1140},
     ResolutionPolicy::FIXED_HEIGHT, 2.0f, 2.0f, {500, 1140}, {0, 0, 1000, 2280}, {500, 1140},
     {0, 0}},
    {"fixed_width_recomputes_the_height", {1536, 2048}, {640, 1140},
     ResolutionPolicy::FIXED_WIDTH, 2.4f, 2.4f, {640, 854}, {0, -0.8f, 1536, 2049.6f}, {640, 854},
     {0, 0}},
    {"unknown_policy_adjusts_nothing", {1536, 2048}, {640, 1140}, ResolutionPolicy::UNKNOWN,
     2.4f, 1.796491f, {640, 1140}, {0, 0, 1536, 2048}, {640, 1140}, {0, 0}},
};

// gtest finds this by the type's namespace, so it has to stay beside PolicyCase. Failures then
// show the row's name and not its bytes.
void PrintTo(const PolicyCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter interface is added separately because the GL fixture already brings the gtest base
// class.
class GLViewPolicy : public engine::test::GLTestFixture,
                     public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(GLViewPolicy, maps_the_design_resolution_onto_the_frame)
{
    const PolicyCase& c = GetParam();
    RecordingGLView view(c.frame.width, c.frame.height);
    view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);

    EXPECT_NEAR(view.getScaleX(), c.scaleX, kGLViewTolerance);
    EXPECT_NEAR(view.getScaleY(), c.scaleY, kGLViewTolerance);
    EXPECT_NEAR(view.getDesignResolutionSize().width, c.adjustedDesign.width, kGLViewTolerance);
    EXPECT_NEAR(view.getDesignResolutionSize().height, c.adjustedDesign.height, kGLViewTolerance);
    const Rect& viewport = view.getViewPortRect();
    EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, kGLViewTolerance);
    EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, kGLViewTolerance);
    EXPECT_NEAR(viewport.size.width, c.viewport.size.width, kGLViewTolerance);
    EXPECT_NEAR(viewport.size.height, c.viewport.size.height, kGLViewTolerance);
    const Rect visible = view.getVisibleRect();
    EXPECT_NEAR(visible.size.width, c.visibleSize.width, kGLViewTolerance);
    EXPECT_NEAR(visible.size.height, c.visibleSize.height, kGLViewTolerance);
    EXPECT_NEAR(visible.origin.x, c.visibleOrigin.x, kGLViewTolerance);
    EXPECT_NEAR(visible.origin.y, c.visibleOrigin.y, kGLViewTolerance);
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
}

INSTANTIATE_TEST_SUITE_P(Policies, GLViewPolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             // The names become part of the test names, so they must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

class GLViewTest : public engine::test::GLTestFixture {};

TEST_F(GLViewTest, ignores_a_design_size_with_a_zero_side)
{
    RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    const Rect viewportBefore = view.getViewPortRect();

    // A refused call must change nothing at all. The different policy passed here would show if it
    // were stored before the size is checked.
    view.setDesignResolutionSize(0, 1140, ResolutionPolicy::SHOW_ALL);
    view.setDesignResolutionSize(640, 0, ResolutionPolicy::SHOW_ALL);

    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(640, 854));
    EXPECT_EQ(view.getViewPortRect(), viewportBefore);
}

TEST_F(GLViewTest, keeps_its_scales_while_the_frame_is_empty)
{
    RecordingGLView view(0, 0);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    // Dividing an empty frame by the design size would give scales of 0, and later conversions
    // would divide by them. The design size is stored, but the scales stay at 1.
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_EQ(view.getScaleY(), 1.0f);
    EXPECT_EQ(view.getViewPortRect(), Rect::ZERO);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(640, 1140));
}

TEST_F(GLViewTest, setting_the_frame_size_resets_the_design_size_but_not_the_scales)
{
    RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    // The scales and the new frame do not match after this until the design resolution is set
    // again.
    view.setFrameSize(320, 480);
    EXPECT_EQ(view.getFrameSize(), Size(320, 480));
    EXPECT_EQ(view.getDesignResolutionSize(), Size(320, 480));
    EXPECT_NEAR(view.getScaleX(), 2.4f, kGLViewTolerance);
}

TEST_F(GLViewTest, converts_the_viewport_corner_to_the_design_origin)
{
    RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    const Vec2 corner = view.convertToDesignPoint(0.0f, -0.8f);
    EXPECT_NEAR(corner.x, 0.0f, kGLViewTolerance);
    EXPECT_NEAR(corner.y, 0.0f, kGLViewTolerance);
    const Vec2 far = view.convertToDesignPoint(1536.0f, 2048.0f);
    EXPECT_NEAR(far.x, 640.0f, kGLViewTolerance);
    // The viewport's offset is taken off before the division: (2048 + 0.8) / 2.4 = 853.67, not
    // 853.33.
    EXPECT_NEAR(far.y, 853.6667f, kGLViewTolerance);
}

TEST_F(GLViewTest, scissor_in_points_reaches_gl_in_pixels_and_reads_back_in_points)
{
    RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);

    view.setScissorInPoints(10, 20, 100, 50);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 24);
    EXPECT_EQ(box[1], 47);  // 20 × 2.4 − 0.8 = 47.2, truncated
    EXPECT_EQ(box[2], 240);
    EXPECT_EQ(box[3], 120);

    const Rect scissor = view.getScissorRect();
    EXPECT_NEAR(scissor.origin.x, 10.0f, kGLViewTolerance);
    // The value comes from the whole-pixel box: (47 + 0.8) / 2.4 = 19.92, slightly below the 20
    // that was set.
    EXPECT_NEAR(scissor.origin.y, 47.8f / 2.4f, kGLViewTolerance);
    EXPECT_NEAR(scissor.size.width, 100.0f, kGLViewTolerance);
    EXPECT_NEAR(scissor.size.height, 50.0f, kGLViewTolerance);

    // Switched directly in GL, past the view, so the answer must come from GL's state and not from
    // a flag the view keeps.
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view.isScissorEnabled());
}

// A clipping rectangle saved with getScissorRect and set again (as a clip nested in another
// puts the outer one back) keeps its box, and the box holds the pixels whose centres are inside.
TEST_F(GLViewTest, a_scissor_box_read_back_and_set_again_stays_on_the_pixels_of_its_rectangle)
{
    const struct {
        const char* what;
        Size frame;
        Size design;
        ResolutionPolicy policy;
        Rect points;
        // Left, bottom, width and height in pixels, with each edge on its nearest pixel boundary.
        // For the second case the scale is 64 / 30 = 2.133, so x runs from 10.67 to 53.33, which
        // gives 11 to 53 and a width of 42.
        GLint box[4];
    } cases[] = {
        {"fixed width, viewport below the frame", {1536, 2048}, {640, 1140},
         ResolutionPolicy::FIXED_WIDTH, {10, 20, 100, 50}, {24, 47, 240, 120}},
        {"show all, bars above and below", {64, 64}, {30, 20}, ResolutionPolicy::SHOW_ALL,
         {5, 5, 20, 10}, {11, 21, 42, 22}},
        {"show all, bars left and right", {1536, 2048}, {640, 1140}, ResolutionPolicy::SHOW_ALL,
         {100, 100, 200, 300}, {373, 180, 359, 539}},
        {"no border, odd frame", {777, 1333}, {640, 1140}, ResolutionPolicy::NO_BORDER,
         {33, 70, 101, 99}, {40, 59, 123, 121}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGLView view(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        view.setScissorInPoints(c.points.origin.x, c.points.origin.y, c.points.size.width,
                                c.points.size.height);
        // The first pass checks the box as set, the next two after one and two round trips, so an
        // error of a pixel each time could not stay hidden.
        for (int pass = 0; pass < 3; ++pass) {
            GLint box[4] = {};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            // Plain arrays would be compared by address, hence the vectors.
            EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.box, c.box + 4))
                << "pass " << pass;
            const Rect saved = view.getScissorRect();
            view.setScissorInPoints(saved.origin.x, saved.origin.y, saved.size.width,
                                    saved.size.height);
        }
    }
}

TEST_F(GLViewTest, viewport_in_points_becomes_the_cameras_default_viewport_in_pixels)
{
    RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, ResolutionPolicy::FIXED_WIDTH);
    view.setViewPortInPoints(0, 0, 640, 854);
    // The camera's default viewport is static, so the result is read from the class and not from
    // the view.
    const engine::experimental::Viewport& viewport = engine::Camera::getDefaultViewport();
    EXPECT_NEAR(viewport._left, 0.0f, kGLViewTolerance);
    EXPECT_NEAR(viewport._bottom, -0.8f, kGLViewTolerance);
    EXPECT_NEAR(viewport._width, 1536.0f, kGLViewTolerance);
    // 854 × 2.4 = 2049.6. The viewport is kept in fractions of a pixel, unlike the scissor box.
    EXPECT_NEAR(viewport._height, 2049.6f, kGLViewTolerance);
}

}  // namespace
