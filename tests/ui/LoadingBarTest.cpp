/*
 * Draws loading bars and image views from a small two-coloured picture and checks them by the
 * pixels they leave on the surface. The fixture writes the picture, the tests place a widget at a
 * known point, and row() renders a frame before it samples four columns. Since the halves differ
 * in colour, those samples show how much of the image is visible, from which edge it grows and
 * whether it is mirrored.
 */
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "ClockedUiSceneTest.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Scale9Sprite.h"

namespace engine::test {
namespace {

using ui::ImageView;
using ui::LoadingBar;

// A 40 × 8 bar centred at (32, 32) covers x 12..52; its picture is red on the left half and
// green on the right half.
class LoadingBarTest : public ClockedUiSceneTest {
protected:
    void SetUp() override
    {
        ClockedUiSceneTest::SetUp();
        SpritePicture bar(40, 8, kRed);
        bar.paint(20, 0, 20, 8, kGreen);
        writePng("bar.png", bar);
    }

    /// Colours along the bar at x = 14, 30, 34 and 50.
    std::array<Rgba, 4> row()
    {
        // The change under test reaches the surface only when a frame is drawn. Two samples lie
        // near the ends and two on either side of the colour border at x = 32.
        frame();
        return {readPixel(14, 32), readPixel(30, 32), readPixel(34, 32), readPixel(50, 32)};
    }
};

TEST_F(LoadingBarTest, a_plain_bar_reveals_its_image_from_the_chosen_edge)
{
    LoadingBar* bar = place(LoadingBar::create("bar.png"), Vec2(32, 32));
    EXPECT_EQ(row(), (std::array<Rgba, 4>{kRed, kRed, kGreen, kGreen}));
    // At 30 % the bar is 12 long: from the left it covers x 12..24 and reaches one sample, from
    // the right it covers 40..52. At 60 % it ends at 36, so green shows at 34 but not at 50.
    const struct {
        LoadingBar::Direction direction;
        float percent;
        std::array<Rgba, 4> shown;
    } cases[] = {
        {LoadingBar::Direction::LEFT, 30, {kRed, kClear, kClear, kClear}},
        {LoadingBar::Direction::LEFT, 60, {kRed, kRed, kGreen, kClear}},
        // Growing from the right: the image's first 30 % mirrored at the right end.
        {LoadingBar::Direction::RIGHT, 30, {kClear, kClear, kClear, kRed}},
        {LoadingBar::Direction::RIGHT, 100, {kGreen, kGreen, kRed, kRed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        EXPECT_EQ(row(), c.shown);
    }
    // The last case grows from the right, which the bar does by flipping its sprite.
    EXPECT_TRUE(bar->getRenderer()->getSprite()->isFlippedX());
}

TEST_F(LoadingBarTest, a_bar_sliced_while_loaded_or_turned_reveals_from_its_edge_once_plain_again)
{
    const struct {
        const char* name;
        LoadingBar::Direction direction;
        std::array<Rgba, 4> shown;  // at 30 %
    } cases[] = {
        {"loaded while sliced", LoadingBar::Direction::LEFT, {kRed, kClear, kClear, kClear}},
        {"turned while sliced", LoadingBar::Direction::RIGHT, {kClear, kClear, kClear, kRed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingBar* bar = LoadingBar::create();
        // The image and the direction arrive while the bar is sliced, so the plain renderer has to
        // pick both up when slicing ends.
        bar->setScale9Enabled(true);
        bar->loadTexture("bar.png");
        bar->setContentSize(Size(40, 8));
        bar->setDirection(c.direction);
        place(bar, Vec2(32, 32));
        frame();
        bar->setScale9Enabled(false);
        bar->setPercent(30);
        EXPECT_EQ(row(), c.shown);
        // A bar left in place would show through in the next case's samples.
        bar->removeFromParent();
    }
}

TEST_F(LoadingBarTest, percents_are_clamped_and_a_bar_without_length_stores_them_for_later)
{
    LoadingBar* bar = LoadingBar::create();
    // Values above 100 or below 0 are stored as the nearest limit.
    const struct {
        float given;
        float stored;
    } cases[] = {{150, 100}, {-3, 0}, {42.5f, 42.5f}};
    for (const auto& c : cases) {
        bar->setPercent(c.given);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.stored);
    }
    // No image and no width: nothing to divide by, nothing drawn.
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(0, 8));
    place(bar, Vec2(32, 32));
    bar->setScale9Enabled(true);
    // The percentage is kept although there is no length to apply it to, and takes effect when the
    // bar gets its size.
    bar->setPercent(10);
    frame();
    EXPECT_EQ(bar->getTotalLength(), 0.0f);

    bar->loadTexture("bar.png");
    bar->setContentSize(Size(40, 8));
    frame();
    EXPECT_EQ(bar->getRenderer()->getPreferredSize(), Size(4, 8));  // 10 % of the new length
    // The fill covers x 12..16, so 12 is red and 20 is clear.
    EXPECT_EQ(readPixel(12, 32), kRed);
    EXPECT_EQ(readPixel(20, 32), kClear);
}

TEST_F(LoadingBarTest, a_nine_slice_bar_narrows_its_width_and_a_clone_keeps_percent_and_direction)
{
    LoadingBar* bar = place(LoadingBar::create("bar.png"), Vec2(32, 32));
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(40, 8));
    bar->setPercent(0);
    frame();
    // A sliced bar shows its percentage by its width: 0 % of 40 is 0, and 50 % is 20.
    EXPECT_EQ(bar->getRenderer()->getPreferredSize().width, 0.0f);
    bar->setPercent(50);
    EXPECT_EQ(bar->getRenderer()->getPreferredSize(), Size(20, 8));
    bar->setDirection(LoadingBar::Direction::RIGHT);

    auto* copy = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getPercent(), 50);
    EXPECT_EQ(copy->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(copy->isScale9Enabled());
}

TEST_F(LoadingBarTest, an_image_view_scales_its_image_to_its_size_and_restores_ignore_size_after_nine_slice)
{
    ImageView* view = place(ImageView::create("bar.png"), Vec2(32, 32));
    EXPECT_EQ(view->getContentSize(), Size(40, 8));
    EXPECT_EQ(row(), (std::array<Rgba, 4>{kRed, kRed, kGreen, kGreen}));

    view->loadTexture("");  // an empty name changes nothing
    EXPECT_EQ(view->getVirtualRendererSize(), Size(40, 8));
    view->setScale9Enabled(true);
    view->ignoreContentAdaptWithSize(true);
    // A sliced image needs a size of its own, so the request to follow the image is not in force
    // until slicing ends.
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->setContentSize(Size(20, 8));
    // At 20 wide the view covers x 22..42, so the outer samples are clear and the inner ones keep
    // their colours.
    EXPECT_EQ(row(), (std::array<Rgba, 4>{kClear, kRed, kGreen, kClear}));
    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());

    ImageView* empty = place(ImageView::create("missing.png"), Vec2(10, 10));
    empty->ignoreContentAdaptWithSize(false);
    empty->setContentSize(Size(30, 30));
    frame();
    // Without an image there is no width to divide 30 by, and the scale stays 1.
    EXPECT_FLOAT_EQ(empty->getRenderer()->getScaleX(), 1.0f);
    auto* copy = dynamic_cast<ImageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getVirtualRendererSize(), Size(40, 8));
}

}  // namespace
}  // namespace engine::test
