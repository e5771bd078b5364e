// The score bar: its non-linear fill and the three stars it lights.

#include "game/board/BoardTestSupport.h"

#include "screens/ProgressBar.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "storage/FileUtils.h"
#include "support/TestGLView.h"

#include <string>
#include <vector>

namespace {
namespace progress_bar_test {

using ScreensTest = boardtest::BoardTest;

/// A bar over a plain sprite with the star scores 1000, 2000 and 3000, noting the stars it lights.
struct Bar {
    Bar()
    {
        bar = game::ProgressBar::createWithSprite(engine::Sprite::create());
        // Nothing here adds the bar to a scene, so this reference keeps it alive until the
        // destructor releases it.
        bar->retain();
        bar->setStarScores(1000.0f, 2000.0f, 3000.0f);
        // The callback holds this object's address, so a Bar must stay where it was built: a
        // copy's stars would still be noted in the first one's list.
        bar->setStarLitCallback([this](std::int32_t star) { lit.push_back(star); });
    }
    ~Bar() { bar->release(); }
    game::ProgressBar* bar;
    std::vector<std::int32_t> lit;
};

// One score set on a new bar, with the fill and the stars, in lighting order, that it must give.
struct FillCase {
    float score;
    float percent;
    std::vector<std::int32_t> lit;
};

TEST_F(ScreensTest, the_bar_fills_to_sixty_eighty_and_ninety_percent_at_the_three_stars)
{
    // Each stretch between star scores is linear with its own slope: 500 is half of the first, so
    // 30; 1500 gives 60 + 20 / 2 = 70; 2500 gives 80 + 10 / 2 = 85. Reaching the third score fills
    // the bar at once.
    const FillCase cases[] = {
        {0.0f, 0.0f, {}},
        {500.0f, 30.0f, {}},
        {999.0f, 59.94f, {}},
        {1000.0f, 60.0f, {1}},
        {1500.0f, 70.0f, {1}},
        {2000.0f, 80.0f, {1, 2}},
        {2500.0f, 85.0f, {1, 2}},
        {3000.0f, 100.0f, {1, 2, 3}},
        {4000.0f, 100.0f, {1, 2, 3}},
    };
    for (const FillCase& c : cases) {
        // Stars stay lit when setScore goes down or repeats, so each case needs a bar of its own.
        Bar bar;
        bar.bar->setScore(c.score);
        EXPECT_NEAR(bar.bar->getPercentage(), c.percent, 0.01f) << "score " << c.score;
        EXPECT_EQ(bar.lit, c.lit) << "score " << c.score;
    }
}

TEST_F(ScreensTest, a_rising_score_lights_each_star_once_and_a_lower_one_turns_none_off)
{
    Bar bar;
    // 1200 lights star 1, 2400 star 2 and 3500 star 3; the drop to 900 and the other scores add
    // nothing to the list.
    for (float score : {500.0f, 1200.0f, 1800.0f, 2400.0f, 900.0f, 3500.0f, 3600.0f}) bar.bar->setScore(score);
    EXPECT_EQ(bar.lit, (std::vector<std::int32_t>{1, 2, 3}));
    bar.bar->setScore(100.0f);
    for (std::int32_t star = 1; star <= 3; ++star) EXPECT_TRUE(bar.bar->isStarLit(star)) << star;
    // The fill follows the score down although the stars stay: 100 / 1000 * 60 = 6.
    EXPECT_NEAR(bar.bar->getPercentage(), 6.0f, 0.01f);
}

TEST_F(ScreensTest, a_score_taken_back_puts_out_the_stars_it_no_longer_reaches_and_they_light_again)
{
    Bar bar;
    std::vector<std::int32_t> out;
    bar.bar->setStarOutCallback([&out](std::int32_t star) { out.push_back(star); });
    bar.bar->setScore(3200.0f);
    // 1500 is below the second and third scores but above the first, so only star 1 stays lit.
    bar.bar->takeBackTo(1500.0f);
    EXPECT_EQ(out, (std::vector<std::int32_t>{3, 2})) << "last star first";
    EXPECT_TRUE(bar.bar->isStarLit(1));
    EXPECT_FALSE(bar.bar->isStarLit(2));
    EXPECT_NEAR(bar.bar->getPercentage(), 70.0f, 0.01f);
    bar.bar->takeBackTo(1200.0f);
    EXPECT_EQ(out.size(), 2u) << "a star already out is not put out again";
    bar.bar->setScore(2100.0f);
    // The last 2 comes from 2100, which passes the second score again but not the third.
    EXPECT_EQ(bar.lit, (std::vector<std::int32_t>{1, 2, 3, 2}));
}

TEST_F(ScreensTest, equal_second_and_third_targets_fill_the_bar_at_the_second)
{
    // 2000 reaches the third score as well as the second, so the full bar wins over the 80 percent
    // of the second star.
    EXPECT_FLOAT_EQ(game::ProgressBar::percentForScore(2000.0f, 1000.0f, 2000.0f, 2000.0f), 100.0f);
    EXPECT_FLOAT_EQ(game::ProgressBar::percentForScore(1500.0f, 1000.0f, 2000.0f, 2000.0f), 70.0f);
    // With every target at zero, a score of zero has already reached the third.
    EXPECT_FLOAT_EQ(game::ProgressBar::percentForScore(0.0f, 0.0f, 0.0f, 0.0f), 100.0f);
}

/// A director with a view, so that the bar's picture becomes a texture.
class ProgressBarPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(engine::test::ensureDirectorWithView(64, 64, 64, 64), nullptr); }
    void TearDown() override
    {
        // The pool is cleared while the frame cache still exists, which frees the bar the test
        // made without retaining it.
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
};

TEST_F(ProgressBarPicture, the_bar_is_made_from_its_frame_as_an_empty_bar_growing_from_the_left)
{
    // This must run before the sheet is loaded below.
    EXPECT_EQ(game::ProgressBar::create(), nullptr) << "no frame loaded yet";
    const std::string root = COPPER_BUILT_RESOURCES;
    engine::FileUtils::getInstance()->setSearchPaths({root + "/resources-crystal", root});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("levelui.plist");
    game::ProgressBar* bar = game::ProgressBar::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2::ZERO);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_GT(bar->getContentSize().width, 0.0f);
    for (std::int32_t star = 1; star <= 3; ++star) EXPECT_FALSE(bar->isStarLit(star));
}

}  // namespace progress_bar_test
}  // namespace
