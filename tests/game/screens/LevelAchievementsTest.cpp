// The achievements over a level played through the screens: what the board counts while the
// level is played reaches the records when the level's end saves the player record, the last
// level of a location completes its location record, a finished bonus level counts, the level's
// tally starts afresh, and the saved record brings the progress back.
#include "ScreensTestSupport.h"

#include "BotStrategy.h"

#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "pieces/BaseBall.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/StartLevelDialog.h"
#include "screens/Tutorial.h"
#include "shell/Achievement.h"
#include "shell/Achievements.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/GameRandom.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

#include <numeric>
#include <random>

namespace {

using game::Achievements;

// Reds cleared, line balls destroyed, the first location, bonus levels finished.
const char* kDefinitions = R"({
    "1": {"type": 2, "color": "red", "crystals": 100000},
    "2": {"type": 3, "useCrystals": [1, 2], "useCount": 100000},
    "3": {"type": 1, "location": 1},
    "4": {"type": 5, "levelType": "bonus", "levels": 5}
})";

class LevelAchievementsTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        ASSERT_TRUE(achievements->loadDefinitions(kDefinitions));
        achievements->clearLevelCounts();
        achievements->statistics() = game::AchievementStats();
    }

    /// "rank/progress" of a record.
    std::string state(int id) const
    {
        const game::Achievement* record = achievements->find(id);
        return record == nullptr ? "none" : std::to_string(record->getRank()) + "/" + std::to_string(record->getProgress());
    }

    /// The level's end as the board posts it, then the scene's bookkeeping.
    void endLevel(std::int32_t code)
    {
        game::postGameEvent(game::GameEvents::kEndGame, &code);
        run(0.5);
    }

    /// The last level of the first location.
    static int lastLevelOfFirstLocation()
    {
        const game::LevelConfig* config = game::LevelConfig::getInstance();
        int last = 1;
        while (last < config->getMaxLevel() && config->getLocationIdByEnd(last) != 1) ++last;
        return last;
    }

    /// The player record and its achievement progress as a new process would read them.
    void readSavedRecord()
    {
        engine::UserDefault::destroyInstance();
        game::User::getInstance()->resetToConstruction();
        game::clearLevelRecords();
        ASSERT_TRUE(achievements->loadDefinitions(kDefinitions));
        ASSERT_TRUE(game::User::getInstance()->load());
    }

    Achievements* achievements = Achievements::getInstance();
};

TEST_F(LevelAchievementsTest, a_played_level_raises_the_counters_and_the_saved_record_keeps_them)
{
    // The last level of the first location, reached and played freely (no tutorial).
    const int last = lastLevelOfFirstLocation();
    ASSERT_EQ(game::LevelConfig::getInstance()->getLocationIdByEnd(last), 1);
    game::User::getInstance()->level = last;
    auto* display = game::GameDisplayScene::create();
    ASSERT_NE(display, nullptr);
    director->replaceScene(display);
    frame();
    if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(last));
    run(0.6);
    game::GameRandom::seed(3);
    game::StartLevelDialog::getInstance()->play();
    run(0.6);
    ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);

    // A few of the level bot's swipes through the view.
    std::mt19937 random(3);
    for (int swipes = 0; swipes < 4 && !game::FieldMechanics::isLevelFinished(); ++swipes) {
        for (int i = 0; i < 600 && !game::FieldMechanics::isBoardAtRest(); ++i) frame();
        const game::BubbleField* field = game::BubbleField::getInstance();
        level_bot::Move move;
        ASSERT_TRUE(field != nullptr && level_bot::chooseMove(*field, random, move));
        swipe(centreOf(field->getBallAt(move.fromColumn, move.fromRow)), centreOf(field->getBallAt(move.toColumn, move.toRow)));
    }
    for (int i = 0; i < 600 && (!game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps()); ++i) frame();
    run(1.0);
    const game::AchievementStats& counted = achievements->statistics();
    const auto& colours = counted.levelColourCounts;
    const int cleared = std::accumulate(colours.begin(), colours.end(), 0, [](int sum, const auto& entry) { return sum + entry.second; });
    EXPECT_GE(cleared, 12) << "four moves clear at least three balls each";
    const int reds = colours.count("red") != 0 ? colours.at("red") : 0;
    const int lines = counted.lines;
    EXPECT_EQ(state(1), "0/0") << "nothing reaches the records before the level ends";

    // Won: the result is saved with the counts, the location is complete, the tally empties.
    endLevel(0);
    EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
    EXPECT_EQ(state(1), "0/" + std::to_string(reds));
    EXPECT_EQ(state(2), "0/" + std::to_string(lines));
    EXPECT_EQ(state(3), "1/0") << "the last level of location 1 completes it";
    EXPECT_TRUE(counted.levelColourCounts.empty()) << "the next level's tally starts afresh";

    // A finished bonus level counts; a lost one does not.
    game::GGame::getInstance()->level = 1016;
    endLevel(1);
    const auto bonusLevels = [&counted] {
        const auto found = counted.levelsByType.find("bonus");
        return found != counted.levelsByType.end() ? found->second : 0;
    };
    EXPECT_EQ(bonusLevels(), 0);
    endLevel(0);
    EXPECT_EQ(bonusLevels(), 1);
    EXPECT_EQ(state(4), "0/1") << "the bonus level's save brought it to its record";

    // The saved player record brings the progress back into new records.
    ASSERT_TRUE(achievements->loadDefinitions(kDefinitions));
    EXPECT_EQ(state(1), "0/0");
    ASSERT_TRUE(game::User::getInstance()->load());
    EXPECT_EQ(state(1), "0/" + std::to_string(reds));
    EXPECT_EQ(state(2), "0/" + std::to_string(lines));
    EXPECT_EQ(state(3), "1/0");
    EXPECT_EQ(state(4), "0/1");
}

// A level won while its win dialog is on screen goes into the record when the game goes to the
// background, for the process may not come back. What the win completes goes in with it: the
// location its last level ends, a finished bonus level's count. Closing the dialog afterwards
// counts neither again.
TEST_F(LevelAchievementsTest, a_win_saved_while_its_dialog_is_open_keeps_what_it_completes)
{
    drawFrames = false;  // the record is what counts here, not the pictures
    const int last = lastLevelOfFirstLocation();
    const struct {
        const char* what;
        int level;  // 0: the last level of the first location
        int record;
        const char* completed;
    } cases[] = {
        {"the last level of the first location", 0, 3, "1/0"},
        {"a bonus level", 1016, 4, "0/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::Dialog::resetAll();
        engine::UserDefault::destroyInstance();
        game::User* user = game::User::getInstance();
        user->resetToConstruction();
        game::clearLevelRecords();
        ASSERT_TRUE(achievements->loadDefinitions(kDefinitions));
        achievements->statistics() = game::AchievementStats();
        ASSERT_TRUE(user->load());
        user->level = last;
        auto* display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        frame(true);  // the director switches scenes as it draws
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevel(last));
        display->setMode(game::GameDisplayScene::kModeGameplay);
        run(0.1);
        if (c.level != 0) level->level = c.level;
        // Won on the last move: the win dialog opens at once.
        level->movesUsed = level->moveLimit;
        level->setScore(level->scoreTargets.front());
        game::decideLevelEnd(game::LevelEndReason::kGoalMet);
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr);
        run(1.0);

        ASSERT_TRUE(game::enterBackground());
        // Had this process been ended in the background.
        ASSERT_NO_FATAL_FAILURE(readSavedRecord());
        EXPECT_EQ(state(c.record), c.completed) << "as saved";

        // The game comes back and the dialog closes: nothing is counted again.
        game::enterForeground();
        ASSERT_EQ(game::GameWinDialog::getInstance(), win);
        tapNode(win->getPanel()->getChildByName("game_menubtn"));
        run(2.0);
        EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
        EXPECT_EQ(state(c.record), c.completed);
        ASSERT_NO_FATAL_FAILURE(readSavedRecord());
        EXPECT_EQ(state(c.record), c.completed) << "as saved after the dialog closed";
    }
}

}  // namespace

// The end of the set: a record that has passed every other level at three stars wins the last
// level, also at three stars, and presses Next. The win is booked once, the level reached stays
// the last level, no start dialog opens (no level follows), the last location completes every
// location record, the level-count records are reached, and the map shows the last level with
// its three stars and the head on it. A new process reads the same back.
TEST_F(LevelAchievementsTest, the_last_level_won_with_next_leaves_the_record_and_the_map_at_the_end_of_the_set)
{
    drawFrames = false;  // the record and the map's state count here, not the pictures
    const std::string definitions =
        engine::FileUtils::getInstance()->getStringFromFile(Achievements::kDefinitionsFile);
    ASSERT_TRUE(achievements->loadDefinitions(definitions));
    game::LevelConfig* config = game::LevelConfig::getInstance();
    const int last = config->getMaxLevel();
    ASSERT_EQ(last, game::User::kMaxLevel);
    game::User* user = game::User::getInstance();
    ASSERT_TRUE(user->load());
    for (int level = 1; level < last; ++level) {
        const std::vector<std::int64_t> targets = config->getScoreTargets(level);
        ASSERT_EQ(targets.size(), 3u) << "level " << level;
        game::recordLevelScore(level, targets.back());
    }
    user->level = last;
    user->lives = user->maxLives;
    ASSERT_TRUE(user->save());

    auto* display = game::GameDisplayScene::create();
    ASSERT_NE(display, nullptr);
    director->replaceScene(display);
    frame(true);  // the director switches scenes as it draws
    if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(last));
    run(0.6);
    tapNode(game::StartLevelDialog::getInstance()->getPanel()->getChildByName("play"));
    run(0.6);
    ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
    EXPECT_EQ(user->lives, user->maxLives - 1) << "Play takes a life";

    game::GGame* level = game::GGame::getInstance();
    const std::int64_t score = level->scoreTargets.back();
    level->movesUsed = level->moveLimit;
    level->setScore(score);
    game::decideLevelEnd(game::LevelEndReason::kGoalMet);
    game::GameWinDialog* win = game::GameWinDialog::getInstance();
    ASSERT_NE(win, nullptr);
    run(1.0);
    for (const char* star : {"left_star", "middle_star", "right_star"}) {
        EXPECT_TRUE(win->getPanel()->getChildByName(star)->isVisible()) << star;
    }
    tapNode(win->getPanel()->getChildByName("game_next_btn"));
    run(2.0);

    EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
    EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "no level follows the last one";
    const auto expectTheEnd = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(user->getLevel(), last);
        EXPECT_EQ(user->lives, user->maxLives) << "the life Play took comes back once";
        ASSERT_NE(game::findUserLevel(last), nullptr);
        EXPECT_EQ(game::findUserLevel(last)->score, score);
        EXPECT_EQ(game::getUserLevels().size(), static_cast<std::size_t>(last));
        for (int id : {1001, 1002, 1003, 1004}) EXPECT_EQ(state(id), "1/0") << "location record " << id;
        for (int id : {1041, 1042, 1043}) {
            ASSERT_NE(achievements->find(id), nullptr);
            EXPECT_TRUE(achievements->find(id)->isComplete()) << "level-count record " << id;
        }
    };
    expectTheEnd("on the map");
    game::LevelLayer* map = display->getLevelLayer();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(game::LevelLayer::getLevelStars(last), 3);
    EXPECT_EQ(map->getHeadLevel(), std::to_string(last));
    game::LevelBtnNode* button = map->getLevelButton(last);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->getChildByName("btn")->isVisible());

    ASSERT_NO_FATAL_FAILURE(readSavedRecord());
    ASSERT_TRUE(achievements->loadDefinitions(definitions));
    ASSERT_TRUE(user->load());
    expectTheEnd("as saved");
}
