/*
 * Checks how a check box draws and when it reports a change, using a box picture with a smaller
 * mark laid over it. Most tests act on the box by touch or from code, then sample two pixels after
 * a frame, one on the mark and one on the rim, so that box and mark are judged separately.
 * Listeners append to a shared list or counter, which shows both whether events came and in which
 * order. Boxes are put at the same spot, so a test that uses several removes one before placing
 * the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "ClockedUiSceneTest.h"
#include "ui/CheckBox.h"

namespace engine::test {
namespace {

using ui::CheckBox;
using ui::TextureResType;
using ui::Widget;

constexpr Rgba kNone{0, 0, 0, 0};

// A 20 × 20 check box centred at (32, 32): box 22..42 on both axes, the cross a 10 × 10 mark
// in its middle (27..37).
class CheckBoxTest : public ClockedUiSceneTest {
protected:
    void SetUp() override
    {
        ClockedUiSceneTest::SetUp();
        writePng("box.png", SpritePicture(20, 20, kRed));
        writePng("pressed.png", SpritePicture(20, 20, kBlue));
        // The cross picture is as large as the box but transparent around its mark, so the box
        // shows through at the rim.
        SpritePicture cross(20, 20, kNone);
        cross.paint(5, 5, 10, 10, kGreen);
        writePng("cross.png", cross);
        writePng("box-off.png", SpritePicture(20, 20, kWhite));
    }

    // The box and cross pictures are fixed; an empty name leaves that form without an image. The
    // create call takes the cross between the pressed and the disabled box, unlike the order of
    // these parameters.
    CheckBox* addBox(const std::string& pressed = "", const std::string& disabled = "",
                     const std::string& crossDisabled = "")
    {
        return place(CheckBox::create("box.png", pressed, "cross.png", disabled, crossDisabled), Vec2(32, 32));
    }

    /// Colours at the mark and at the box's rim.
    std::pair<Rgba, Rgba> look()
    {
        // A frame is drawn first so that the pixels show the latest change. x = 32 is inside the
        // mark (27..37); x = 24 is inside the box (22..42) but left of the mark.
        frame();
        return {readPixel(32, 32), readPixel(24, 32)};
    }
};

TEST_F(CheckBoxTest, each_finished_touch_flips_the_box_and_reports_the_new_state)
{
    CheckBox* box = addBox("pressed.png");
    // The three listeners write to one list, so their order relative to each other is checked too.
    std::vector<std::string> seen;
    box->addEventListener([&](Ref*, CheckBox::EventType type) { seen.push_back("own " + std::to_string(int(type))); });
    box->addStudioEventListener([&](Ref*, int code) { seen.push_back("studio " + std::to_string(code)); });
    box->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) seen.push_back("ended");
        if (type == Widget::TouchEventType::CANCELED) seen.push_back("canceled");
    });
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(look(), std::make_pair(kRed, kRed));

    // Each step continues from the last, and each pair is the colour at the mark, then at the rim.
    // While the box is unselected both show the box picture; once selected, the mark stays green
    // over whichever box is drawn.
    const struct {
        const char* name;
        std::function<void()> act;
        std::pair<Rgba, Rgba> shown;
    } steps[] = {
        {"finger down shows the pressed box", [this] { touchBegin(32, 32); }, {kBlue, kBlue}},
        {"released: selected, the mark shows", [this] { touchEnd(32, 32); }, {kGreen, kRed}},
        {"down again", [this] { touchBegin(32, 32); }, {kGreen, kBlue}},
        {"dragged off and released: still flips", [this] { tap({32, 32}, {60, 60}); }, {kRed, kRed}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(look(), step.shown);
    }
    EXPECT_FALSE(box->isSelected());
    // The touch listener hears first, then the box's own listener, then the studio one. Code 0 is
    // selected and 1 is unselected. A touch ending off the box is reported as canceled and still
    // flips it.
    const std::vector<std::string> expected = {"ended", "own 0", "studio 0", "canceled", "own 1", "studio 1"};
    EXPECT_EQ(seen, expected);
}

TEST_F(CheckBoxTest, a_touch_callback_may_remove_the_box_and_the_new_state_is_still_reported)
{
    CheckBox* box = addBox();
    std::vector<std::string> seen;
    // The box leaves the scene in the middle of its own touch handling, before its state is
    // reported, so it has to stay alive until that report is made.
    box->addTouchEventListener([&](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) {
            static_cast<Widget*>(sender)->removeFromParent();
        }
    });
    box->addEventListener([&](Ref*, CheckBox::EventType type) { seen.push_back("own " + std::to_string(int(type))); });
    // Counted after the box was added, so one fewer means that just the box has gone. After the
    // tap the test looks at the scene and the list, not at the box, which may no longer exist.
    const std::size_t before = scene->getChildrenCount();
    tap({32, 32}, {32, 32});
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    EXPECT_EQ(seen, std::vector<std::string>{"own 0"});
    EXPECT_EQ(look().first, kClear);
}

TEST_F(CheckBoxTest, selecting_from_code_shows_or_hides_the_mark_without_an_event)
{
    CheckBox* box = addBox();
    int events = 0;
    box->addStudioEventListener([&](Ref*, int) { ++events; });
    // Setting the state that the box already has changes nothing; the second call with true below
    // likewise must not toggle the mark off.
    box->setSelected(false);
    EXPECT_EQ(look().first, kRed);
    box->setSelected(true);
    EXPECT_EQ(look().first, kGreen);
    box->setSelected(true);
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    EXPECT_EQ(events, 0);
}

TEST_F(CheckBoxTest, a_box_without_a_pressed_image_grows_by_the_zoom_while_pressed)
{
    CheckBox* box = addBox();
    EXPECT_EQ(readPixel(21, 32), kClear);
    touchBegin(32, 32);
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 1.1f);
    // The mark grows together with the box, or it would look too small inside it while pressed.
    EXPECT_FLOAT_EQ(box->getRendererFrontCross()->getScaleX(), 1.1f);
    frame();
    // 20 × 1.1 = 22 pixels centred at 32 cover 21..43, so the pixel just outside the resting box
    // is now red.
    EXPECT_EQ(readPixel(21, 32), kRed);
    touchEnd(32, 32);
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 1.0f);
}

TEST_F(CheckBoxTest, a_disabled_box_shows_its_disabled_forms_only_when_both_are_loaded)
{
    // Only the disabled box is loaded, not the disabled cross, so the normal pictures are drawn in
    // grey instead.
    CheckBox* grey = addBox("", "box-off.png");
    grey->setSelected(true);
    grey->setEnabled(false);
    Rgba rim = look().second;
    EXPECT_NEAR(rim[0], rim[1], 2);  // the red box in grey
    EXPECT_NEAR(rim[1], rim[2], 2);
    // White also has three equal channels; staying under 250 shows that the white disabled picture
    // was not used.
    EXPECT_LT(rim[0], 250);
    grey->removeFromParent();

    // The ordinary cross serves as the disabled one too, so a green mark on a white rim proves
    // that both disabled forms are drawn.
    CheckBox* white = addBox("", "box-off.png", "cross.png");
    white->setSelected(true);
    white->setEnabled(false);
    EXPECT_EQ(look(), std::make_pair(kGreen, kWhite));
    white->setEnabled(true);
    EXPECT_EQ(look(), std::make_pair(kGreen, kRed));
}

TEST_F(CheckBoxTest, unknown_frames_and_missing_files_leave_an_empty_box_that_still_toggles)
{
    // One maker names sprite frames and the other names files, so both ways of loading are tried
    // with nothing to find.
    const std::function<CheckBox*()> makers[] = {
        [] {
            return CheckBox::create("no-box", "no-pressed", "no-cross", "no-off", "no-cross-off",
                                    TextureResType::PLIST);
        },
        [] { return CheckBox::create("no-box.png", "", "no-cross.png", "", ""); },
    };
    for (const auto& make : makers) {
        CheckBox* box = make();
        ASSERT_NE(box, nullptr);
        // With no pictures to take a size from, the box is given one by hand; otherwise the touch
        // at (32, 32) would have no area to hit.
        box->ignoreContentAdaptWithSize(false);
        box->setContentSize(Size(20, 20));
        place(box, Vec2(32, 32));
        touchBegin(32, 32);
        touchEnd(32, 32);
        // Disabled only after the touch, so the toggle is not blocked, and the missing disabled
        // forms are gone through as well.
        box->setEnabled(false);
        frame();
        EXPECT_TRUE(box->isSelected());
        EXPECT_EQ(readPixel(32, 32), kClear);
        box->removeFromParent();
    }
}

TEST_F(CheckBoxTest, a_clone_keeps_images_and_the_selected_state)
{
    CheckBox* model = addBox();
    model->setSelected(true);
    model->setZoomScale(0.3f);
    auto* copy = dynamic_cast<CheckBox*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_TRUE(copy->getRendererFrontCross()->isVisible());
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
    // The copy goes to the model's place, so the model is removed first; otherwise the pixels
    // could be the model's.
    model->removeFromParent();
    place(copy, Vec2(32, 32));
    EXPECT_EQ(look(), std::make_pair(kGreen, kRed));
}

}  // namespace
}  // namespace engine::test
