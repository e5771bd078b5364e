/*
 * Checks the slider from outside: touches go in through the fixture, and the tests read back the
 * percent, the events, the ball's position and pixels of the drawn frame. SetUp writes one-colour
 * images, so a pixel's colour tells which part lies on top there: red bar, blue progress, white
 * ball. addSlider builds the common 40-point slider, on which one percent is 0.4 points, so
 * expected positions can be worked out by hand. Pixel checks need a frame() after the last change,
 * because they read what was drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "ClockedUiSceneTest.h"
#include "ui/Scale9Sprite.h"
#include "ui/Slider.h"

namespace engine::test {
namespace {

using ui::Slider;
using ui::TextureResType;

// A 40 × 8 slider centred at (32, 32): the bar covers x 12..52 and y 28..36; the 12 × 12 ball
// sticks out 2 points above and below it.
class SliderTest : public ClockedUiSceneTest {
protected:
    // Scene x of the bar's left end, 32 - 40 / 2. Touches and pixels are placed relative to it.
    static constexpr float kLeft = 12.0f;

    void SetUp() override
    {
        ClockedUiSceneTest::SetUp();
        writePng("bar.png", SpritePicture(40, 8, kRed));
        writePng("progress.png", SpritePicture(40, 8, kBlue));
        writePng("ball.png", SpritePicture(12, 12, kWhite));
    }

    Slider* addSlider()
    {
        Slider* slider = Slider::create("bar.png", "ball.png");
        slider->loadProgressBarTexture("progress.png");
        return place(slider, Vec2(32, 32));
    }
};

TEST_F(SliderTest, a_drag_sets_the_percent_from_the_touch_point_and_reports_each_step_in_order)
{
    Slider* slider = addSlider();
    std::vector<std::string> seen;
    slider->addEventListener([&](Ref*, Slider::EventType type) {
        seen.push_back(std::to_string(int(type)) + "@" + std::to_string(slider->getPercent()));
    });
    std::vector<int> studio;
    slider->addStudioEventListener([&](Ref*, int code) { studio.push_back(code); });

    touchBegin(kLeft + 20, 32);       // the middle
    touchMove(kLeft + 39.9f, 32);     // 99.75 percent
    touchMove(kLeft - 7, 32);         // left of the bar
    touchMove(kLeft + 50, 32);        // beyond its end
    touchEnd(kLeft + 50, 32);
    // Before the @ stands the event type: 1 for down, 0 for a changed percent, 2 for up. 39.9 / 40
    // gives 99.75, which is cut to 99, not rounded; -7 and 50 lie off the bar and are held at 0
    // and 100. Lifting the finger reports the percent once more before the up event, so 0@100
    // appears twice.
    const std::vector<std::string> expected = {"1@50", "0@99", "0@0", "0@100", "0@100", "2@100"};
    EXPECT_EQ(seen, expected);
    // The studio listener hears the same six steps, but down and up also arrive as code 0.
    EXPECT_EQ(studio, std::vector<int>(6, 0));
}

TEST_F(SliderTest, the_progress_bar_and_the_ball_follow_the_percent_without_events)
{
    Slider* slider = addSlider();
    int events = 0;
    slider->addEventListener([&](Ref*, Slider::EventType) { ++events; });
    const struct {
        int percent;
        int shownPercent;
        Rgba left;
        Rgba right;
    } cases[] = {
        {0, 0, kRed, kRed},
        {50, 50, kBlue, kRed},
        {250, 100, kBlue, kBlue},
        {-5, 0, kRed, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        slider->setPercent(c.percent);
        frame();
        EXPECT_EQ(slider->getPercent(), c.shownPercent);
        EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 40.0f * float(c.shownPercent) / 100.0f);
        // Both sample points avoid the ball, which reaches 6 points to either side: at 0 percent
        // it ends at 6, short of 8, and at 100 percent it begins at 34, past 32.
        EXPECT_EQ(readPixel(int(kLeft) + 8, 29), c.left);
        EXPECT_EQ(readPixel(int(kLeft) + 32, 29), c.right);
    }
    EXPECT_EQ(events, 0);
    slider->setPercent(50);
    frame();
    EXPECT_EQ(readPixel(int(kLeft) + 20, 32), kWhite);  // the ball in the middle
}

TEST_F(SliderTest, only_the_bar_and_the_ball_take_touches_and_the_ball_grows_while_pressed)
{
    Slider* slider = addSlider();
    slider->setPercent(50);
    frame();
    int downs = 0;
    slider->addEventListener([&](Ref*, Slider::EventType type) { downs += type == Slider::EventType::ON_SLIDEBALL_DOWN; });
    // Height 37 lies between the bar's top at 36 and the ball's top at 38. At 50 percent the ball
    // covers 14 to 26 from the left end, so 5 misses it and 20 hits it.
    touchBegin(kLeft + 5, 37);  // above the bar, beside the ball
    touchEnd(kLeft + 5, 37);
    EXPECT_EQ(downs, 0);
    touchBegin(kLeft + 20, 37);  // on the ball where it sticks out above the bar
    EXPECT_EQ(downs, 1);
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.1f);
    touchEnd(kLeft + 20, 37);
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.0f);
}

TEST_F(SliderTest, a_slider_without_length_or_maximum_never_divides_by_zero)
{
    Slider* empty = place(Slider::create(), Vec2(32, 32));
    empty->loadSlidBallTextureNormal("no-such-frame", TextureResType::PLIST);
    empty->loadSlidBallTexturePressed("no-such-frame", TextureResType::PLIST);
    empty->loadBarTexture("no-such-frame", TextureResType::PLIST);
    empty->setPercent(40);
    EXPECT_EQ(empty->getBarLength(), 0.0f);
    // Forty percent of a zero length must be 0. A 0 / 0 on the way would give NaN, which compares
    // equal to nothing and fails here.
    EXPECT_FLOAT_EQ(empty->getSlidBallRenderer()->getPositionX(), 0.0f);

    Slider* slider = addSlider();
    slider->setMaxPercent(0);
    slider->setPercent(30);
    EXPECT_EQ(slider->getPercent(), 0);
    // The touches run the opposite calculation, from position to percent, with a maximum of 0.
    touchBegin(kLeft + 20, 32);
    touchMove(kLeft + 30, 32);
    touchEnd(kLeft + 30, 32);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 0.0f);
}

TEST_F(SliderTest, a_nine_slice_slider_stretches_its_bars_and_a_clone_keeps_the_percent)
{
    Slider* slider = addSlider();
    slider->setScale9Enabled(true);
    // Centred at 32, the widened slider spans x 2 to 62. A quarter of 60 is 15, so blue covers 2
    // to 17, and x 3 is still left of the ball, which begins at 11.
    slider->setContentSize(Size(60, 8));
    slider->setPercent(25);
    frame();
    EXPECT_EQ(slider->getProgressBarRenderer()->getPreferredSize(), Size(15, 8));
    EXPECT_EQ(readPixel(3, 32), kBlue);
    EXPECT_EQ(readPixel(60, 32), kRed);

    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPercent(), 25);
    EXPECT_TRUE(copy->isScale9Enabled());
}


TEST_F(SliderTest, a_slider_loaded_while_sliced_fills_from_its_left_end_once_plain_again)
{
    Slider* slider = Slider::create();
    slider->setScale9Enabled(true);
    slider->loadBarTexture("bar.png");
    slider->loadSlidBallTextureNormal("ball.png");
    slider->loadProgressBarTexture("progress.png");
    slider->setContentSize(Size(40, 8));
    place(slider, Vec2(32, 32));
    frame();
    slider->setScale9Enabled(false);
    slider->setPercent(50);
    frame();
    // Half of the bar is 20 points, so the fill must cover x 12 to 32. If it hung on its middle
    // instead of its left end it would cover 2 to 22 and colour this pixel at x 8.
    EXPECT_EQ(readPixel(int(kLeft) - 4, 29), kClear);
    EXPECT_EQ(readPixel(int(kLeft) + 2, 29), kBlue);
    EXPECT_EQ(readPixel(int(kLeft) + 12, 29), kBlue);  // the ball starts at 14
    EXPECT_EQ(readPixel(int(kLeft) + 34, 29), kRed);
}

TEST_F(SliderTest, a_new_maximum_keeps_the_percent_within_it_and_a_clone_keeps_both)
{
    Slider* slider = addSlider();
    const struct {
        int maximum;
        int percent;
        float ball;  // x on the 40-point bar
    } cases[] = {{200, 80, 16.0f}, {50, 50, 40.0f}, {0, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        // Resets the maximum first; the 50 left by the case before would cut the 80.
        slider->setMaxPercent(100);
        slider->setPercent(80);
        slider->setMaxPercent(c.maximum);
        EXPECT_EQ(slider->getPercent(), c.percent);
        EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), c.ball);
    }
    // 150 lies above the initial maximum of 100, so a clone that took over the percent before the
    // maximum would end at 100.
    slider->setMaxPercent(200);
    slider->setPercent(150);
    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMaxPercent(), 200);
    EXPECT_EQ(copy->getPercent(), 150);
}

TEST_F(SliderTest, a_progress_image_of_another_size_is_stretched_over_the_bar)
{
    writePng("short.png", SpritePicture(20, 8, kGreen));
    Slider* slider = addSlider();
    slider->loadProgressBarTexture("short.png");
    slider->setPercent(100);
    frame();
    // The 20-point image needs a scale of 2 to span the 40-point bar; unscaled it would end at 20
    // and leave the pixel at 32 red.
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getScaleX(), 2.0f);
    EXPECT_EQ(readPixel(int(kLeft) + 32, 29), kGreen);
    // A quarter fills 10 points and the ball covers 4 to 16, so 2 is a spot where the fill can be
    // seen.
    slider->setPercent(25);
    frame();
    EXPECT_EQ(readPixel(int(kLeft) + 2, 29), kGreen);  // left of the ball
    EXPECT_EQ(readPixel(int(kLeft) + 32, 29), kRed);
}

}  // namespace
}  // namespace engine::test
