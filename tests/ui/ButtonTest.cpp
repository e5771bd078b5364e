/*
 * Drives buttons with simulated touches and state changes, draws frames, and checks the result in
 * two ways: by reading single pixels of the picture and by asking the button for its sizes, scales
 * and renderers. The fixture writes one plain colour per state, so the colour at the centre tells
 * which image is showing. Time comes from a manual clock that the fixture's frame step moves on
 * before each pass of the main loop. What a touch changes at once is therefore checked before a
 * frame, and what needs time or drawing after one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "base/Clock.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"

namespace engine::test {
namespace {

using ui::Button;
using ui::Scale9Sprite;

const std::string kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 20 × 20 button centred at (32, 32): its images cover 22..42 on both axes.
class ButtonTest : public UiSceneTest {
protected:
    void SetUp() override
    {
        UiSceneTest::SetUp();
        writePng("normal.png", SpritePicture(20, 20, kRed));
        writePng("pressed.png", SpritePicture(20, 20, kGreen));
        writePng("disabled.png", SpritePicture(20, 20, kBlue));
    }

    // An empty name means that the state has no image of its own. One frame is drawn before
    // returning, so a test starts from a button already in the scene and on screen. The null check
    // is an EXPECT because a fatal gtest assertion needs a function returning void.
    Button* addButton(const std::string& normal, const std::string& pressed, const std::string& disabled)
    {
        Button* button = Button::create(normal, pressed, disabled);
        EXPECT_NE(button, nullptr);
        button->setPosition(Vec2(32, 32));
        scene->addChild(button);
        frame();
        return button;
    }

    void frame()
    {
        // The clock moves first, so the main loop that follows sees a step of 1/60 s; timed zooms
        // depend on it.
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }

    // The clock is declared before the scope that takes it: members are built in this order and
    // destroyed in reverse, so the clock outlives the scope.
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
};

TEST_F(ButtonTest, each_state_draws_its_own_image)
{
    Button* button = addButton("normal.png", "pressed.png", "disabled.png");
    EXPECT_EQ(button->getContentSize(), Size(20, 20));
    // The steps share one button and build on each other, so their order matters: (60, 60) counts
    // as sliding off because the button ends at 42, and the same touch then returns to (33, 33)
    // before it is released.
    const struct {
        const char* name;
        std::function<void()> act;
        Rgba centre;
    } steps[] = {
        {"idle", [] {}, kRed},
        {"finger down", [this] { touchBegin(32, 32); }, kGreen},
        {"finger slides off", [this] { touchMove(60, 60); }, kRed},
        {"finger back on", [this] { touchMove(33, 33); }, kGreen},
        {"released", [this] { touchEnd(33, 33); }, kRed},
        {"disabled", [button] { button->setEnabled(false); }, kBlue},
        {"enabled again", [button] { button->setEnabled(true); }, kRed},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        frame();
        EXPECT_EQ(readPixel(32, 32), step.centre);
        // x = 45 lies past the right edge at 42, and past 43 where a 1.1 zoom would end, so it
        // stays clear in every state.
        EXPECT_EQ(readPixel(45, 32), kClear);
    }
}

TEST_F(ButtonTest, a_button_without_a_pressed_image_zooms_its_normal_image_at_once_while_pressed)
{
    Button* button = addButton("normal.png", "", "");
    // x = 21 is one pixel left of the image's edge at 22, so it turns red only if the image grows.
    EXPECT_EQ(readPixel(21, 32), kClear);
    touchBegin(32, 32);
    // Read before any frame is drawn: this zoom is set by the touch itself, not by a timed action.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    frame();
    EXPECT_EQ(readPixel(21, 32), kRed);  // 22 × 1.1 = 22: the image now covers 21..43
    touchEnd(32, 32);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    frame();
    EXPECT_EQ(readPixel(21, 32), kClear);
}

TEST_F(ButtonTest, the_pressed_action_zooms_the_pressed_image_over_frames)
{
    Button* button = addButton("normal.png", "pressed.png", "");
    button->setPressedActionEnabled(true);
    touchBegin(32, 32);
    std::vector<float> scales;
    // Six frames are 0.1 s, twice the length of the zoom, so the last sample is taken after it has
    // ended.
    for (int i = 0; i < 6; ++i) {
        frame();
        scales.push_back(button->getRendererClicked()->getScaleX());
    }
    // 0.05 s at 60 frames a second: a few frames in between, then the full zoom.
    int between = 0;
    for (std::size_t i = 1; i < scales.size(); ++i) {
        EXPECT_GE(scales[i], scales[i - 1]);
        // Counts a sample strictly between rest and full zoom; 1.099 keeps a finished 1.1 from
        // counting. A zoom that jumped straight to its end would leave the count at 0.
        between += scales[i] > 1.0f && scales[i] < 1.099f;
    }
    EXPECT_GE(between, 1);
    EXPECT_NEAR(scales.back(), 1.1f, 1e-4);
    touchEnd(32, 32);
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f);

    // With the action off, a button that has a pressed image shows that image at its plain size,
    // even after two frames.
    button->setPressedActionEnabled(false);
    touchBegin(32, 32);
    frame();
    frame();
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f);
    touchEnd(32, 32);
}

TEST_F(ButtonTest, a_disabled_button_without_a_disabled_image_shows_its_normal_image_in_grey)
{
    Button* button = addButton("normal.png", "", "");
    button->setEnabled(false);
    frame();
    Rgba pixel = readPixel(32, 32);
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    // Grey means three nearly equal channels; the lower bound of 40 below rules out a black or
    // empty pixel, which would also have equal ones.
    EXPECT_NEAR(pixel[0], pixel[1], 2);
    EXPECT_NEAR(pixel[1], pixel[2], 2);
    EXPECT_GT(pixel[0], 40);

    // With no normal image loaded there is nothing to grey, so the renderer keeps its normal
    // state.
    Button* empty = Button::create();
    empty->setEnabled(false);
    EXPECT_EQ(empty->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
}

TEST_F(ButtonTest, a_missing_image_shows_nothing_for_that_state_and_the_button_keeps_working)
{
    Button* button = addButton("normal.png", "missing.png", "");
    // Nine-slice with a set size keeps the button at 20 × 20 whatever its images are, so the
    // touches at (32, 32) land on it.
    button->setScale9Enabled(true);
    button->setContentSize(Size(20, 20));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    touchBegin(32, 32);
    frame();
    EXPECT_EQ(readPixel(32, 32), kClear);
    touchEnd(32, 32);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(readPixel(32, 32), kRed);

    // Loading a missing file over a good image clears it: the old red picture must not stay on
    // screen.
    button->loadTextureNormal("also-missing.png");
    frame();
    EXPECT_EQ(readPixel(32, 32), kClear);
}

TEST_F(ButtonTest, nine_slice_buttons_fill_their_size_and_oversized_insets_collapse_to_the_centre)
{
    Button* button = addButton("normal.png", "", "");
    button->setScale9Enabled(true);
    // Insets of 40 × 40 starting at (2, 2) do not fit a 20 × 20 image, so they become one pixel at
    // its middle: 20 / 2 = 10 on each axis.
    button->setCapInsets(Rect(2, 2, 40, 40));
    EXPECT_EQ(button->getCapInsetsNormal(), Rect(10, 10, 1, 1));
    // Centred at (32, 32), 40 × 10 covers 12..52 across and 27..37 up. So 14 and 50 are red, while
    // 39, which the 20-pixel image would have covered, is clear.
    button->setContentSize(Size(40, 10));
    frame();
    EXPECT_EQ(readPixel(14, 32), kRed);
    EXPECT_EQ(readPixel(50, 32), kRed);
    EXPECT_EQ(readPixel(32, 39), kClear);

    // Without an image the size to fit is zero, and the insets come out as an empty rectangle.
    Button* blank = Button::create();
    blank->setCapInsets(Rect(1, 1, 5, 5));
    EXPECT_EQ(blank->getCapInsetsNormal(), Rect(0, 0, 0, 0));
}

TEST_F(ButtonTest, a_faded_tinted_button_keeps_its_look_when_its_images_are_sliced_again)
{
    // The button itself does not cascade: its images follow it as its own parts.
    Button* button = addButton("normal.png", "", "");
    button->setOpacity(128);
    button->setColor(Color3B(128, 255, 255));
    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"as set", [] {}},
        {"nine-slice on", [button] { button->setScale9Enabled(true); }},
        {"new insets", [button] { button->setCapInsets(Rect(4, 4, 12, 12)); }},
        {"nine-slice off", [button] { button->setScale9Enabled(false); }},
    };
    // Each change has the image sliced anew, and the fresh slices must take the tint and opacity
    // again, once each: 255 × 128/255 = 128 for the tint, then × 128/255 gives about 64. A lost
    // opacity would read 128.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        frame();
        const Rgba centre = readPixel(32, 32);  // red at half strength, then half covering
        EXPECT_NEAR(centre[0], 64, 2);
        EXPECT_EQ(centre[1], 0);
        EXPECT_EQ(button->getVirtualRenderer()->getDisplayedOpacity(), 128);
        EXPECT_EQ(button->getVirtualRenderer()->getDisplayedColor(), Color3B(128, 255, 255));
    }
}

TEST_F(ButtonTest, titles_size_the_button_and_follow_its_centre)
{
    Button* button = Button::create();
    // An empty title on a button that has none creates no label.
    button->setTitleText("");
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    // The size is cut to whole points, not rounded: 12.7 gives 12.
    button->setTitleFontSize(12.7f);
    EXPECT_EQ(button->getTitleFontSize(), 12.0f);
    button->setTitleFontName(kTitleFont);
    button->setTitleText("OK");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    Size title = button->getTitleRenderer()->getContentSize();
    EXPECT_GT(title.width, 0.0f);
    // With no images loaded, the button takes its size from the title, and the title sits at half
    // that size in the button's own coordinates.
    EXPECT_EQ(button->getContentSize(), title);
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(title.width / 2, title.height / 2));
    button->setTitleColor(Color3B(10, 20, 30));
    EXPECT_EQ(button->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(button->getTitleFontName(), kTitleFont);
}

TEST_F(ButtonTest, a_clone_carries_images_insets_and_title)
{
    Button* model = addButton("normal.png", "pressed.png", "");
    model->setTitleText("Go");
    model->setZoomScale(0.3f);
    // The cast checks that the clone is a real Button, not just some widget.
    auto* copy = dynamic_cast<Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getNormalTextureSize(), Size(20, 20));
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
    // At (10, 10) the copy covers 0..20, clear of the model at 22..42, so the red pixel can only
    // be the copy's.
    copy->setPosition(Vec2(10, 10));
    scene->addChild(copy);
    frame();
    EXPECT_EQ(readPixel(10, 10), kRed);
}

}  // namespace
}  // namespace engine::test
