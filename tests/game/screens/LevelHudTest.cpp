// The head-up display agrees with the board on every level type: a shipped level of each type is
// entered from the map, its start dialog names its goals, and it is played by swipes through the
// view on a seeded board. After every move the moves (or seconds) left, the score and each goal
// slot with its check mark are compared with the board's own counters, up to the end dialog,
// whose texts must then tell how the level ended.
#include "LevelPlaySupport.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/FloatingItem.h"
#include "board/FloatingWordsLayer.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "board/PeriodicStrike.h"
#include "board/SideGoals.h"
#include "screens/GameLayer.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameTimer.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelLayer.h"
#include "screens/ProgressBar.h"
#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"
#include "studio/CSLoader.h"
#include "text/Label.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

namespace {

struct HudRow {
    const char* name;
    const char* type;
    int level;
    /// Targets out of reach, so the level is lost.
    bool unreachable;
    /// The moves of the level: this many, or with 0 the level's own (its stored line wins within
    /// them); a time level keeps its own.
    int moves;
    /// A text of the start dialog's second goal row ("" for none to check; "{target}" stands for
    /// the first score target).
    const char* goalLine;
    /// The lose dialog's title, or null for a won level.
    const char* loseTitle;
};

void PrintTo(const HudRow& row, std::ostream* out) { *out << row.name; }

const HudRow kRows[] = {
    {"move", "move", 2, false, 0, "Score {target} points", nullptr},
    {"move_lost", "move", 1, true, 2, "Score {target} points", "Out of moves!"},
    {"clear", "clear", 4, false, 0, "Clear every tile", nullptr},
    {"clear_lost", "clear", 4, true, 1, "Clear every tile", "Out of moves!"},
    {"ingredients", "ingrid", 5, false, 0, "", nullptr},
    {"ingredients_lost", "ingrid", 5, true, 1, "", "Out of moves!"},
    {"collect", "collect", 8, false, 13, "Collect 25 red", nullptr},
    {"collect_lost", "collect", 8, true, 2, "Collect 25 red", "Out of moves!"},
    {"collect_two", "collect", 74, false, 0, "", nullptr},
    {"collect_one_move", "collect", 172, false, 0, "Score 4000 in one move", nullptr},
    {"time", "time", 9, false, 0, "Score {target} points", nullptr},
    {"time_lost", "time", 9, true, 0, "Score {target} points", "Out of time!"},
    {"puzzle", "puzzle", 19, false, 0, "", nullptr},
    {"puzzle_lost", "puzzle", 19, true, 1, "", "Out of moves!"},
};

class LevelHudTest : public screenstest::LevelPlayTest, public ::testing::WithParamInterface<HudRow> {
protected:
    /// Waits for the board to settle, and on a collect level for the goal balls to land.
    bool settleAndLand()
    {
        if (!settle()) return false;
        if (game::GGame::getInstance()->type == game::GGame::kTypeCollect) run(1.5);
        return true;
    }

    static std::string withTarget(std::string line)
    {
        const std::string target = std::to_string(game::GGame::getInstance()->scoreTargets.front());
        const std::string mark = "{target}";
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) line.replace(at, mark.size(), target);
        return line;
    }
};

TEST_P(LevelHudTest, the_display_shows_the_boards_counters_after_every_move_and_the_end_dialog_tells_how_it_ended)
{
    const HudRow& row = GetParam();
    std::uint32_t seed = 0;
    std::vector<level_bot::Move> line;
    ASSERT_TRUE(winningLine(row.level, seed, line));
    frameSeconds = 1.0 / 20.0;  // the board's animations end the same in fewer frames
    const bool timed = std::string(row.type) == game::GGame::kTypeTime;
    const int moves = timed ? 0 : row.moves;
    std::vector<std::array<double, 3>> colours;
    std::string startGoals;
    std::string goalLine;
    enterLevel(colours, row.unreachable, moves, seed, row.level, [&](game::StartLevelDialog* start) {
        for (const char* node : {"node1", "node2"}) {
            engine::Node* holder = start->getPanel()->getChildByName(node);
            startGoals += text(holder != nullptr ? holder->getChildByName(node[4] == '1' ? "tfCond1" : "tfCond2") : nullptr);
            startGoals += "|";
        }
        goalLine = withTarget(row.goalLine);
    });
    if (HasFatalFailure()) return;
    const game::GGame* level = game::GGame::getInstance();
    ASSERT_EQ(level->type, row.type);
    EXPECT_NE(startGoals.find(goalLine), std::string::npos) << "the start dialog names the level's goals: " << startGoals;
    startHudChecks();
    expectHudAgrees("at the start");

    // The stored line, then the level bot where the line falls short, up to the level's end.
    std::mt19937 random(seed);
    int swipes = 0;
    std::size_t next = 0;
    while (swipes < 80 && settleAndLand() && !game::FieldMechanics::isLevelFinished()) {
        expectHudAgrees("after " + std::to_string(swipes) + " swipes");
        if (HasFatalFailure()) return;
        level_bot::Move move;
        if (next < line.size()) {
            move = line[next++];
        } else if (!level_bot::chooseMove(*game::BubbleField::getInstance(), random, move)) {
            break;
        }
        if (!swipeMove(move)) break;
        ++swipes;
    }
    // A time level ends when its clock runs out.
    for (int i = 0; i < 120 && !game::FieldMechanics::isLevelFinished(); ++i) run(1.0);
    ASSERT_TRUE(game::FieldMechanics::isLevelFinished()) << swipes << " swipes";
    waitForEndDialog();
    // Read once the dialog has decided it: a clear level cleared with moves left ends "cleared",
    // which the dialog turns into won or below the target.
    const std::int32_t code = game::getLevelEndCode();
    if (game::GameOverContinueDialog* offer = game::GameOverContinueDialog::getInstance()) {
        tapNode(offer->getPanel()->getChildByName("close_btn"));
        waitForEndDialog();
    }
    expectHudAgrees("at the end dialog");

    if (row.loseTitle == nullptr) {
        EXPECT_EQ(code, game::LevelEndReason::kGoalMet);
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr) << "the level is won, code " << code;
        EXPECT_EQ(text(win->getPanel()->getChildByName("score_label")), std::to_string(level->getScore()));
        return;
    }
    game::GameOverDialog* lose = game::GameOverDialog::getInstance();
    ASSERT_NE(lose, nullptr) << "the level is lost, code " << code;
    EXPECT_EQ(text(lose->getPanel()->getChildByName("title")), row.loseTitle) << "the reason of code " << code;
    const std::string missed = text(lose->getPanel()->getChildByName("node2")->getChildByName("tfCond2"));
    EXPECT_NE(missed.find(withTarget(row.goalLine)), std::string::npos) << "the goals again: " << missed;
}

INSTANTIATE_TEST_SUITE_P(LevelTypes, LevelHudTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HudRow>& info) { return std::string(info.param.name); });

using TimeLevelEndTest = screenstest::LevelPlayTest;

// The clock of a time level runs out while a move's cascade still plays, and a +5 ball's label
// lands after that: the level ends out of time, and the display says no time is left.
TEST_F(TimeLevelEndTest, bonus_time_landing_after_the_clock_ran_out_shows_no_seconds_on_a_level_lost_on_time)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 0, 7, 9);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game::GGame::getInstance()->type, game::GGame::kTypeTime);
    ASSERT_TRUE(settle());
    // The clock is held and brought to its last second by hand.
    game::GameTimer* clock = game::GameTimer::getInstance();
    ASSERT_NE(clock, nullptr);
    clock->stop();
    while (clock->getTicksLeft() > 1) clock->tick(1.0f);
    std::mt19937 random(7);
    level_bot::Move move;
    ASSERT_TRUE(level_bot::chooseMove(*game::BubbleField::getInstance(), random, move));
    ASSERT_TRUE(swipeMove(move));
    frame();
    ASSERT_FALSE(game::FieldMechanics::isBoardAtRest()) << "the move's cascade plays";
    clock->tick(1.0f);
    ASSERT_TRUE(clock->isFinished());
    ASSERT_FALSE(game::FieldMechanics::isLevelFinished()) << "the level waits for the cascade";
    game::BoardScreens::get().addTime(5);

    waitForEndDialog();
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeUp);
    game::GameOverDialog* lose = game::GameOverDialog::getInstance();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(lose->getPanel()->getChildByName("title"))->getString(), "Out of time!");
    auto* seconds = dynamic_cast<engine::ui::TextAtlas*>(
        game::GameLayer::getInstance()->getChildByName("MovesNode")->getChildByName("moves_label"));
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->getString(), "0") << "the seconds left on a level lost on time";
}

using HudHeightTest = screenstest::ScreensTest;

// On a screen of any height the level number, the score with its bar and stars, the moves and
// the goals stay on the top bar, where they stand at the design height: a 3:4 tablet's screen is
// shorter than the design and a tall phone's taller.
TEST_F(HudHeightTest, what_the_top_bar_shows_follows_the_bar_at_every_screen_height)
{
    const char* const shown[] = {"levelID_label", "nowScore_label", "mubiao_node", "MovesNode", "targetNode_1", "targetNode_2"};
    std::map<std::string, float> aboveBar;  // at the design height
    for (const float height : {1140.0f, 854.0f, 1707.0f}) {
        SCOPED_TRACE(height);
        engine::Node* hud = engine::studio::CSLoader::createNode("GameLayer.csb");
        ASSERT_NE(hud, nullptr);
        hud->setContentSize(engine::Size(640.0f, height));
        engine::ui::Helper::doLayout(hud);
        const engine::Node* bar = hud->getChildByName("hengtiao_2");
        ASSERT_NE(bar, nullptr);
        const engine::Rect box = bar->getBoundingBox();
        EXPECT_NEAR(box.getMaxY(), height - 10.0f, 0.01f) << "the bar keeps to the top edge";
        for (const char* name : shown) {
            const engine::Node* node = hud->getChildByName(name);
            ASSERT_NE(node, nullptr) << name;
            const float y = node->getPositionY();
            EXPECT_TRUE(y > box.getMinY() && y < box.getMaxY()) << name << " at " << y << ", the bar from "
                                                              << box.getMinY() << " to " << box.getMaxY();
            if (height == 1140.0f) aboveBar[name] = y - bar->getPositionY();
            EXPECT_NEAR(y - bar->getPositionY(), aboveBar[name], 0.01f) << name;
        }
    }
}

using LoseTitleTest = screenstest::ScreensTest;

TEST_F(LoseTitleTest, every_reason_a_board_ends_a_lost_level_with_has_a_title_of_its_own_kind)
{
    using namespace game::LevelEndReason;
    struct Case {
        std::int32_t code;
        const char* title;
    };
    const Case cases[] = {{kMovesUsedUp, "Out of moves!"},
                          {kClearMovesUsedUp, "Out of moves!"},
                          {kIngredientsMovesUsedUp, "Out of moves!"},
                          {kTimeUp, "Out of time!"},
                          {kClearedBelowTarget, "Too few points!"},
                          {kPuzzleNoMove, "No moves left!"},
                          {kNoMoveAfterRemix, "No moves left!"},
                          {kTimeBomb, "A time bomb went off!"},
                          {kDeathCrystals, "A death crystal went off!"},
                          {kDeathObstacle, "A death cell struck!"}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::getLocalizedString(game::GameOverDialog::reasonKey(c.code)), c.title) << "code " << c.code;
    }
}

}  // namespace

using GoalPictureTest = screenstest::LevelPlayTest;

// A collect level's combination goal shows the picture of its pair in its slot of the display,
// from the start of the level.
TEST_F(GoalPictureTest, a_combination_goal_shows_the_picture_of_its_pair)
{
    struct Case {
        int level;
        const char* pair;
        const char* picture;
    };
    const Case cases[] = {{17, "4+4", "double4_icon.png"}, {14, "4+5", "5and4_icon.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        game::Dialog::resetAll();
        std::vector<std::array<double, 3>> colours;
        enterLevel(colours, false, 0, 7, c.level);
        if (HasFatalFailure()) return;
        ASSERT_EQ(game::GGame::getInstance()->collectionModeMixesType, c.pair);
        engine::SpriteFrame* expected = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.picture);
        ASSERT_NE(expected, nullptr) << "the game has the picture " << c.picture;
        game::GameLayer* hud = game::GameLayer::getInstance();
        int shown = 0;
        for (std::int32_t slot = 1; slot <= 2; ++slot) {
            if (game::getSideGoalKind(slot) != game::SideGoalKind::kCombination) continue;
            ASSERT_TRUE(hud->getGoalSlot(slot - 1)->isVisible());
            const engine::Sprite* icon = hud->getGoalIcon(slot - 1);
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(icon->isFrameDisplayed(expected)) << "goal slot " << slot;
            EXPECT_GT(icon->getContentSize().width, 0.0f) << "goal slot " << slot;
            ++shown;
        }
        EXPECT_EQ(shown, 1) << "the level has one combination goal";
    }
}

using ScoreBarStarsTest = screenstest::LevelPlayTest;

// The display's stars agree with the stars the win dialog and the map count from the same score
// (one rule for the whole game), a point below each target, on it and a point above, also for
// targets too large for a single-precision float to tell apart from their neighbours.
TEST_F(ScoreBarStarsTest, each_star_lights_on_its_target_and_not_a_point_below_it)
{
    const std::vector<std::int64_t> targets = {16777217, 33554433, 67108865};
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false, 0, 7, 1, [&targets](game::StartLevelDialog*) {
        game::GGame::getInstance()->scoreTargets = targets;
    });
    if (HasFatalFailure()) return;
    game::GGame* level = game::GGame::getInstance();
    const engine::Node* holder = game::GameLayer::getInstance()->getChildByName("mubiao_node");
    ASSERT_NE(holder, nullptr);
    const std::vector<std::uint64_t> unsignedTargets(targets.begin(), targets.end());
    for (const std::int64_t target : targets) {
        for (const std::int64_t score : {target - 1, target, target + 1}) {
            level->setScore(score);
            game::postGameEvent(game::GameEvents::kUpdateScore);
            const int earned = game::starsForScore(static_cast<std::uint64_t>(score), unsignedTargets);
            for (int n = 1; n <= 3; ++n) {
                const engine::Node* star = holder->getChildByName("star_" + std::to_string(n));
                ASSERT_NE(star, nullptr);
                EXPECT_EQ(star->isVisible(), n <= earned) << "star " << n << " at score " << score;
            }
        }
    }
}

using SwirlHudTest = screenstest::LevelPlayTest;

// A swirl strikes cells after a move and makes them plain, jelly and all, without points: the
// tiles count of a clear level shows the tiles it cleared once the board rests.
TEST_F(SwirlHudTest, tiles_a_swirl_clears_show_in_the_count_once_the_board_rests)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false, 0, 7, 4);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game::GGame::getInstance()->type, game::GGame::kTypeClear);
    startHudChecks();
    // A swirl of two strikes after every move.
    game::armSwirl(true, 1, 2);
    std::mt19937 random(7);
    int struckTiles = 0;
    for (int move = 0; move < 8 && struckTiles == 0; ++move) {
        ASSERT_TRUE(settle());
        if (game::FieldMechanics::isLevelFinished()) break;
        level_bot::Move chosen;
        ASSERT_TRUE(level_bot::chooseMove(*game::BubbleField::getInstance(), random, chosen));
        ASSERT_TRUE(swipeMove(chosen));
        // Frames up to the swirl's wave, which strikes as it starts.
        std::int32_t before = game::BubbleField::getInstance()->countClearGoalCells();
        for (int i = 0; i < 400 && !game::isSwirlBusy(); ++i) {
            before = game::BubbleField::getInstance()->countClearGoalCells();
            frame();
        }
        if (game::isSwirlBusy()) struckTiles = before - game::BubbleField::getInstance()->countClearGoalCells();
        ASSERT_TRUE(settle());
        expectHudAgrees("after move " + std::to_string(move + 1));
    }
    EXPECT_GT(struckTiles, 0) << "a swirl struck a tile";
}

using FloatingScoreTest = screenstest::LevelPlayTest;

// The points that rise over a cell are read whole: over a column at either edge of the board,
// which meets the edge of the screen, a number of three digits or more (the 3000 of each bonus
// star, a minus ball's -500) keeps its first and last digits on the screen. Over an inner column
// it rises from the cell's centre.
TEST_F(FloatingScoreTest, points_over_an_edge_column_keep_every_digit_on_the_screen)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settle());
    game::FloatingWordsLayer* words = game::FloatingWordsLayer::getInstance();
    ASSERT_NE(words, nullptr);
    frameSeconds = 1.0 / 20.0;  // the numbers rise and go the same in fewer frames
    const float screenLeft = director->getVisibleOrigin().x;
    const float screenRight = screenLeft + director->getVisibleSize().width;
    const std::int32_t lastColumn = game::BoardGeometry::lastColumn();
    const std::int32_t row = game::BoardGeometry::lastRow() / 2;
    for (const std::int32_t column : {0, lastColumn / 2, lastColumn}) {
        for (const std::int64_t points : {60, 540, 3000, -500, 123456}) {
            const std::string what = std::to_string(points) + " over column " + std::to_string(column);
            const engine::Vec2 cell = game::BoardGeometry::cellPosition(column, row);
            words->showScore(points, 1, static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y));
            auto* item = dynamic_cast<game::FloatingItem*>(words->getChildren().back());
            ASSERT_NE(item, nullptr) << what;
            auto* label = dynamic_cast<engine::Label*>(item->getContent());
            ASSERT_NE(label, nullptr) << what;
            EXPECT_EQ(label->getString(), std::to_string(points)) << what;
            if (column != 0 && column != lastColumn) EXPECT_FLOAT_EQ(item->getPositionX(), cell.x + 33.0f) << what;
            run(0.6);  // risen and popped to its full size
            const float width = label->getContentSize().width;
            EXPECT_GE(label->convertToWorldSpace(engine::Vec2::ZERO).x, screenLeft - 0.5f) << what;
            EXPECT_LE(label->convertToWorldSpace(engine::Vec2(width, 0.0f)).x, screenRight + 0.5f) << what;
            run(0.4);  // gone
        }
    }
}
