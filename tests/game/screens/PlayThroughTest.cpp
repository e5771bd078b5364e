// The first ten levels played from the map as a player plays them, with touches only: the
// level's button on the map, Play on the start dialog, the stored winning line's swipes on the
// board in a run seeded with the line's seed (no other move is made), the win dialog's button
// back to the map, and so on to level 10. At the end the player record read back from disk holds
// every level won with its stars, the level reached, the lives and the gems the player started
// with.
#include "LevelPlaySupport.h"

#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"
#include "shell/PlayerRecords.h"
#include "ui/Widget.h"

#include <algorithm>
#include <map>

namespace {

// The first widget under `node` (itself included) that takes touches: what a finger presses.
engine::ui::Widget* touchableIn(engine::Node* node)
{
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node); widget != nullptr && widget->isTouchEnabled()) {
        return widget;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = touchableIn(child)) return found;
    }
    return nullptr;
}

class PlayThroughTest : public screenstest::LevelPlayTest {
protected:
    void TearDown() override
    {
        game::GameRandom::reseedFromDevice();
        screenstest::LevelPlayTest::TearDown();
    }

    /// Scrolls the map with vertical swipes until `node` lies well inside the screen.
    void scrollIntoView(const engine::Node* node)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const float y = centreOf(node).y;
            if (y > 200.0f && y < 950.0f) return;
            const float shift = std::clamp(570.0f - y, -400.0f, 400.0f);
            swipe({320.0f, 570.0f - shift / 2}, {320.0f, 570.0f + shift / 2});
            run(1.5);
        }
    }

    /// From the map into `level` and through its winning line to the win dialog and back to
    /// the map, by touches; the score shown on the win dialog, or -1 where the way stops.
    std::int64_t winLevel(int level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        std::uint32_t seed = 0;
        std::vector<level_bot::Move> line;
        EXPECT_TRUE(winningLine(level, seed, line)) << "the level has a stored winning line";
        game::LevelBtnNode* button = display->getLevelLayer()->getLevelButton(level);
        EXPECT_NE(button, nullptr);
        engine::ui::Widget* press = button != nullptr ? touchableIn(button) : nullptr;
        EXPECT_NE(press, nullptr) << "the map's button takes touches";
        if (line.empty() || press == nullptr) return -1;
        scrollIntoView(press);
        tapNode(press);
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        EXPECT_NE(start, nullptr) << "the level button opens the start dialog";
        if (start == nullptr) return -1;
        EXPECT_EQ(start->getLevel(), level);
        // The run's seed is the line's: the level's board draws what it drew when the line was found.
        game::GameRandom::setRunSeed(seed);
        tapNode(start->getPanel()->getChildByName("play"));
        run(0.5);
        EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);

        const int swipes = playLine(line);
        EXPECT_EQ(swipes, static_cast<int>(line.size())) << "every move of the line is played";
        EXPECT_TRUE(settle());
        // A time level ends when its clock runs out, which may come after the last move.
        const game::GGame* played = game::GGame::getInstance();
        for (int i = 0; i < (played->timeLimit + 10) / frameSeconds && !game::FieldMechanics::isLevelFinished(); ++i) {
            frame();
        }
        EXPECT_TRUE(game::FieldMechanics::isLevelFinished()) << "the line ends the level";
        // Moves left at the win become stars and explosions first; on a level of four colours
        // their cascades can last minutes.
        waitForEndDialog(600);
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        game::GGame* game = game::GGame::getInstance();
        EXPECT_NE(win, nullptr) << "the level is won: finished " << game::FieldMechanics::isLevelFinished()
                                << ", score " << game->getScore() << ", moves used " << game->movesUsed << " of "
                                << game->moveLimit << ", lost " << (game::GameOverDialog::getInstance() != nullptr)
                                << ", animation queue idle " << game::isAnimationQueueIdle() << ", steps pending "
                                << game::FieldMechanics::hasPendingSteps();
        if (win == nullptr) return -1;
        const std::int64_t score = game->getScore();
        tapNode(win->getPanel()->getChildByName("game_menubtn"));
        run(2.0);
        EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
        return score;
    }
};

TEST_F(PlayThroughTest, levels_one_to_ten_are_won_by_touches_and_the_record_on_disk_holds_them)
{
    game::User* user = game::User::getInstance();
    // Frames as long as the level bot's, which found the lines: the board's animations end the
    // same in fewer frames, and the lines are played as the bot played them.
    frameSeconds = 1.0 / 20.0;
    makeDisplay();
    if (HasFatalFailure()) return;
    const int lives = user->lives;
    const std::uint32_t coins = user->getCoins();
    std::map<int, std::int64_t> scores;
    for (int level = 1; level <= 10; ++level) {
        const std::int64_t score = winLevel(level);
        ASSERT_GE(score, 0) << "the play-through stops at level " << level;
        scores[level] = score;
        EXPECT_EQ(user->getLevel(), level + 1);
        EXPECT_EQ(user->lives, lives) << "the won level gave its life back";
    }

    // The record as the next start reads it from disk.
    engine::UserDefault::destroyInstance();
    user->resetToConstruction();
    game::clearLevelRecords();
    ASSERT_TRUE(user->load());
    EXPECT_EQ(user->getLevel(), 11);
    EXPECT_EQ(user->lives, lives);
    EXPECT_EQ(user->getCoins(), coins) << "no gems spent or earned";
    for (const auto& [level, score] : scores) {
        SCOPED_TRACE("level " + std::to_string(level));
        const game::UserlevelsItem* stored = game::findUserLevel(level);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->score, score);
        EXPECT_GE(game::LevelLayer::getLevelStars(level), 1);
    }
}

}  // namespace
