// The words and numbers that rise over the board: combo words with their sounds, delayed
// scores, the score colours, and the points the turn-score side goal counts.

#include "LooksTestSupport.h"

#include "board/FloatingItem.h"
#include "board/FloatingWordsLayer.h"
#include "board/BoardGeometry.h"
#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "pieces/CellSpider.h"
#include "shell/Localization.h"

#include "2d/Sprite.h"
#include "text/Label.h"

#include <filesystem>
#include <fstream>

namespace {
namespace floating_words_test {

using lookstest::LooksTest;

lookstest::LevelSetup smallBoard()
{
    lookstest::LevelSetup setup;
    setup.tileMap = lookstest::Rows(4, std::vector<int>(4, 1));
    setup.colours = 4;
    return setup;
}

/// A strings file holding only the given combo keys, first on the search paths.
class FloatingWordsTest : public LooksTest {
protected:
    // The order matters: the strings file has to be written, put on the search paths and made
    // current before the board starts, and the sprite sheets have to be loaded before a word looks
    // for its picture.
    void SetUp() override
    {
        LooksTest::SetUp();
        // The fixture's address is part of the name, which keeps fixtures that are alive at the
        // same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("floating-words-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder / "language/en");
        std::ofstream(folder / game::kLocalizedStringsFile)
            << "<?xml version=\"1.0\"?><strings><combo3>Good</combo3><combo6>Perfect</combo6>"
               "<combo7>Sweet</combo7><combo100>Bonus</combo100></strings>";
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // Placed first, because the search takes the first file it finds and this one must win
        // over another strings file of the same name.
        paths.insert(paths.begin(), folder.string());
        files->setSearchPaths(paths);
        // Drops strings that were read earlier, so the next lookup reads the file written above.
        game::resetLocalizedStrings();
        for (const char* sheet : {"leverstart.plist", "GamePanleOverAndWin.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        start(smallBoard());
        words = game::FloatingWordsLayer::getInstance();
        ASSERT_NE(words, nullptr);
        // Starting the board may have played sounds. They are cleared so that a test sees only its
        // own.
        screens.sounds.clear();
    }

    // The strings read from the temporary file are dropped so that later tests do not see them.
    // The folder goes last, after the board that could still read from it.
    void TearDown() override
    {
        game::resetLocalizedStrings();
        LooksTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    /// The frame the current combo word shows, or null without a word.
    engine::SpriteFrame* currentFrame() const
    {
        game::FloatingItem* word = words->getCurrentWord();
        if (word == nullptr) return nullptr;
        // The content of an item can be a label as well as a sprite, so the cast is checked and
        // gives null for anything that is not a picture.
        auto* sprite = dynamic_cast<engine::Sprite*>(word->getContent());
        return sprite != nullptr ? sprite->getSpriteFrame() : nullptr;
    }

    int scoreItems() const
    {
        int count = 0;
        for (engine::Node* child : words->getChildren()) {
            auto* item = dynamic_cast<game::FloatingItem*>(child);
            // Numbers are items with a label and combo words are items with a sprite, so the
            // content tells them apart and a word on the layer does not change this count.
            count += item != nullptr && dynamic_cast<engine::Label*>(item->getContent()) != nullptr ? 1 : 0;
        }
        return count;
    }

    std::filesystem::path folder;
    game::FloatingWordsLayer* words = nullptr;
};

TEST_F(FloatingWordsTest, lives_above_the_board_in_the_boards_coordinates)
{
    game::BubbleMain* main = game::BubbleMain::getInstance();
    EXPECT_EQ(main->getFloatingWords(), words);
    EXPECT_EQ(words->getParent(), main);
    // The layer is a sibling of the field, not its child. It needs a higher order to be drawn over
    // the balls, and the same position so that a cell's coordinates mean the same in both.
    EXPECT_GT(words->getLocalZOrder(), field()->getLocalZOrder());
    EXPECT_EQ(words->getPosition(), field()->getPosition());
    EXPECT_EQ(field()->getFloatingLayer(), words);
}

TEST_F(FloatingWordsTest, combo_words_show_their_picture_and_play_their_sound)
{
    struct Case {
        int level;
        bool showImage;
        const char* frame;  // the current word afterwards (nullptr: none)
        const char* sound;  // nullptr: silent
    };
    // The rows run in order on one layer and build on each other. Level 6 puts up Perfect, the
    // next two rows must leave it there, level 3 with the flag replaces it, and level 7 takes it
    // off so that nothing is left for level 11. Moving a row changes what the others should
    // expect.
    const Case cases[] = {
        {6, true, "Perfect.png", "effect_combo_perfect"},
        // Without the key combo4 only the sound plays; the previous word stays.
        {4, true, "Perfect.png", "effect_combo_great"},
        // Without the picture flag only the sound plays.
        {3, false, "Perfect.png", "effect_combo_good"},
        {3, true, "good.png", "effect_combo_good"},
        // Level 7 has no word and no sound but takes the current word off.
        {7, true, nullptr, nullptr},
        {11, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        screens.sounds.clear();
        words->showComboWord(c.level, c.showImage);
        // Frames are compared by address, which works because both sides take the frame from the
        // shared cache.
        EXPECT_EQ(currentFrame(), c.frame != nullptr ? frameNamed(c.frame) : nullptr) << c.level;
        EXPECT_EQ(screens.sounds, c.sound != nullptr ? std::vector<std::string>{c.sound} : std::vector<std::string>{})
            << c.level;
    }
}

TEST_F(FloatingWordsTest, a_combo_word_rises_and_goes_while_the_bonus_word_stays_and_pulses)
{
    words->showComboWord(3, true);
    game::FloatingItem* word = words->getCurrentWord();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getParent(), words);
    EXPECT_EQ(word->getLocalZOrder(), game::FloatingWordsLayer::kWordZ);
    // The word starts small and grows while it rises: 0.15 at first and about 0.62 after 0.7
    // seconds. After 1.4 seconds in all it has left the layer.
    EXPECT_FLOAT_EQ(word->getScale(), 0.15f);
    run(0.7);
    EXPECT_NEAR(word->getScale(), 0.62f, 0.01f);
    run(0.7);
    EXPECT_EQ(word->getParent(), nullptr);

    words->showComboWord(game::FloatingWordsLayer::kBonusLevel, true);
    game::FloatingItem* bonus = words->getCurrentWord();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(currentFrame(), frameNamed("bonus.png"));
    run(1.4);
    // The same 1.4 seconds that end an ordinary word leave the bonus word in place, now 100 above
    // its starting height of 449.
    EXPECT_EQ(bonus->getParent(), words);
    EXPECT_NEAR(bonus->getPosition().y, 449.0f + 100.0f, 0.5f);
    const float before = bonus->getScale();
    run(0.3);
    // The scale is still changing after the rise has ended, which is the pulse.
    EXPECT_GT(bonus->getScale(), before);
}

TEST_F(FloatingWordsTest, delayed_scores_appear_after_their_pause)
{
    struct Case {
        int delay;
        double hiddenUntil;  // seconds; < 0: never shown
    };
    // The pause is 0.07 seconds for each step above -3: -2 gives 1 * 0.07, 0 gives 3 * 0.07 =
    // 0.21, and 2 gives 5 * 0.07 = 0.35. A delay of -3 shows no number.
    const Case cases[] = {{-3, -1.0}, {-2, 0.07}, {0, 0.21}, {2, 0.35}};
    for (const Case& c : cases) {
        words->showScoreDelayed(250, 2, 66, 0, c.delay);
        if (c.hiddenUntil < 0) {
            run(1.0);
            EXPECT_EQ(scoreItems(), 0) << c.delay;
            continue;
        }
        // Looks shortly before and shortly after the expected moment. For 0.21 that is at 0.18 and
        // then at 0.22 seconds, so an error of a few hundredths in either direction is noticed.
        run(c.hiddenUntil - 0.03);
        EXPECT_EQ(scoreItems(), 0) << c.delay;
        run(0.04);
        EXPECT_EQ(scoreItems(), 1) << c.delay;
        run(1.0);  // the number rises for 0.8 s and goes
        EXPECT_EQ(scoreItems(), 0) << c.delay;
    }
}

TEST_F(FloatingWordsTest, a_score_rises_from_the_cells_centre_in_its_colour)
{
    // Colour 0 leaves the choice to the layer, so the test can only ask for a value from 1 to 6
    // and remember which one it was.
    words->showScore(250, 0, 132, 66);
    const int colour = game::FloatingWordsLayer::lastScoreColour();
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 6);
    ASSERT_EQ(scoreItems(), 1);
    auto* item = dynamic_cast<game::FloatingItem*>(words->getChildren().back());
    ASSERT_NE(item, nullptr);
    // The arguments are the cell's corner. Half a cell, 33, is added to each: 132 + 33 = 165 and
    // 66 + 33 = 99.
    EXPECT_EQ(item->getPosition(), engine::Vec2(165.0f, 99.0f));
    EXPECT_EQ(item->getLocalZOrder(), game::FloatingWordsLayer::kScoreZ);
    EXPECT_EQ(static_cast<engine::Label*>(item->getContent())->getString(), "250");

    // A colour of -1 repeats the last one, here the one the layer chose above.
    words->showScore(40, -1, 0, 0);
    EXPECT_EQ(game::FloatingWordsLayer::lastScoreColour(), colour);
    words->showScore(40, 4, 0, 0);
    EXPECT_EQ(game::FloatingWordsLayer::lastScoreColour(), 4);
    // A score of 0 is not shown, so its colour 5 must not replace the remembered 4.
    words->showScore(0, 5, 0, 0);
    EXPECT_EQ(game::FloatingWordsLayer::lastScoreColour(), 4);
}

// A minus ball's line takes points off the score: its number shows the minus sign before the
// digits, and every digit of a gain has its cell.
TEST_F(FloatingWordsTest, a_loss_shows_its_minus_sign_and_every_digit_has_its_cell)
{
    // The two numbers cover the minus sign and all ten digits, so a character missing from the
    // font's image would show up here.
    for (const std::int64_t score : {std::int64_t{-500}, std::int64_t{1234567890}}) {
        SCOPED_TRACE(score);
        words->showScore(score, 2, 0, 0);
        auto* item = dynamic_cast<game::FloatingItem*>(words->getChildren().back());
        ASSERT_NE(item, nullptr);
        auto* label = static_cast<engine::Label*>(item->getContent());
        const std::string text = std::to_string(score);
        ASSERT_EQ(label->getString(), text);
        // Each character takes 24, the sign included: \"-500\" is 4 * 24 = 96 wide and the ten
        // digits are 240.
        EXPECT_FLOAT_EQ(label->getContentSize().width, 24.0f * static_cast<float>(text.size()));
        ASSERT_EQ(label->getLettersInfo().size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A letter without a cell in the font would be laid out but marked as not valid,
            // leaving a gap on the screen that the string alone does not reveal.
            EXPECT_TRUE(label->getLettersInfo()[i].valid) << "'" << text[i] << "' has no cell";
        }
    }
}

TEST_F(FloatingWordsTest, an_item_without_a_given_rise_rises_by_its_own_height)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("good.png");
    ASSERT_NE(sprite, nullptr);
    const float height = sprite->getContentSize().height;
    game::FloatingItem* item = game::FloatingItem::create(sprite, 100.0f, 200.0f, 0, false, 0.5f);
    ASSERT_NE(item, nullptr);
    // The test does not add the item anywhere, so create() itself has put it on the layer.
    EXPECT_EQ(item->getParent(), words);
    EXPECT_EQ(item->getContentSize().height, height);
    // The item takes the size of its sprite and holds it in the middle, so scaling the item keeps
    // the picture centred.
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(item->getContentSize().width / 2.0f, height / 2.0f));
    run(0.6);
    EXPECT_NEAR(item->getPosition().y, 200.0f + height, 0.5f);
}

TEST_F(FloatingWordsTest, the_turn_score_goal_counts_the_points_shown_not_the_points_added)
{
    game::setupSideGoals("collect", 0, 0, "", 0, "", 0, "", 0, 2000, 0, 0);
    // Points added to the score alone leave the goal at 0. The goal counts in showScore, so code
    // that adds points without showing them does not advance it.
    game::BubbleMain::getInstance()->addScore(1500);
    EXPECT_EQ(game::getSideGoalText(1), "0/2000");
    words->showScore(1500, 1, 0, 0);
    EXPECT_EQ(game::getSideGoalText(1), "1500/2000");
}

TEST_F(FloatingWordsTest, a_won_level_with_moves_left_shows_the_pulsing_bonus_word)
{
    game::GGame* level = game::GGame::getInstance();
    // Bonus time needs moves to spare, here 10 - 4 = 6. Both values are set before the end is
    // decided, because the decision is what brings up the word.
    level->moveLimit = 10;
    level->movesUsed = 4;
    game::decideLevelEnd(game::LevelEndReason::kGoalMet);
    ASSERT_NE(words->getCurrentWord(), nullptr) << "bonus time shows its word";
    EXPECT_EQ(currentFrame(), frameNamed("bonus.png"));
    game::FloatingItem* bonus = words->getCurrentWord();
    // Longer than the 1.4 seconds after which an ordinary combo word is gone, so a word still on
    // the layer is the one that stays.
    run(1.6);
    EXPECT_EQ(bonus->getParent(), words) << "the bonus word stays and pulses";
}

TEST_F(FloatingWordsTest, a_spiders_hits_and_its_kill_float_a_thousand_over_its_cell_that_the_turn_score_counts)
{
    // The board from SetUp is taken off first, and its words layer goes with it. The pointer is
    // fetched again after the new start, since the old one belongs to the removed board.
    game::BubbleMain::getInstance()->removeFromParent();  // the spider's board instead
    start(boardtest::obstacleLevel({{1, 1, 1}, {1, 24, 1}, {1, 1, 1}, {1, 1, 1}}));
    words = game::FloatingWordsLayer::getInstance();
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(game::CellSpider::liveList().size(), 1u);
    game::setupSideGoals("collect", 0, 0, "", 0, "", 0, "", 0, 3000, 0, 0);
    const game::CellGrid& grid = field()->getCells();
    // The hits are counted from here, so numbers already on the layer do not matter.
    const int before = scoreItems();
    for (int hit = 1; hit <= 3; ++hit) {
        // The rectangle runs from (1, 1) to (1, 1), so it covers just the spider's cell.
        game::CellSpider::hitInRect(grid, 1, 1, 1, 1);
        // Short enough to keep all the numbers on the layer. A number lasts 0.8 seconds and the
        // three hits take 0.15 in all, so none has gone when the third is counted.
        run(0.05);
        EXPECT_EQ(scoreItems(), before + hit) << "hit " << hit << " shows its points at once";
        // Each hit adds 1000, the last one included, so the goal of 3000 is met exactly by the
        // kill.
        EXPECT_EQ(game::getSideGoalText(1), std::to_string(1000 * hit) + "/3000");
    }
    EXPECT_TRUE(game::CellSpider::liveList().empty()) << "the third hit kills it";
    EXPECT_TRUE(game::isSideGoalDone(1));
    const engine::Vec2 cell = game::BoardGeometry::cellPosition(1, 1);
    int overTheCell = 0;
    for (engine::Node* child : words->getChildren()) {
        auto* item = dynamic_cast<game::FloatingItem*>(child);
        if (item == nullptr || dynamic_cast<engine::Label*>(item->getContent()) == nullptr) continue;
        // Only x is compared, because the numbers started at different times and are at different
        // heights. The limit of 40 leaves room for the offset to the cell's middle and is less
        // than the 66 from one column to the next.
        overTheCell += std::abs(item->getPositionX() - cell.x) < 40.0f ? 1 : 0;
    }
    EXPECT_EQ(overTheCell, 3) << "the points rise over the spider's cell";
}

}  // namespace floating_words_test
}  // namespace
