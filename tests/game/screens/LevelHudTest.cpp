// The head-up display agrees with the board on every level type: a shipped level of each type is
// entered from the map, its start dialog names its goals, and it is played by swipes through the
// view on a seeded board. After every move the moves (or seconds) left, the score and each goal
// slot with its check mark are compared with the board's own counters, up to the end dialog,
// whose texts must then tell how the level ended.
#include "LevelPlaySupport.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "screens/GameLayer.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameTimer.h"
#include "screens/GameWinDialog.h"
#include "screens/ProgressBar.h"
#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/Localization.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <algorithm>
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
    std::int32_t clearTotal = 0;

    static std::string text(const engine::Node* node)
    {
        if (const auto* atlas = dynamic_cast<const engine::ui::TextAtlas*>(node)) return atlas->getString();
        if (const auto* font = dynamic_cast<const engine::ui::TextBMFont*>(node)) return font->getString();
        if (const auto* label = dynamic_cast<const engine::ui::Text*>(node)) return label->getString();
        return "<no text>";
    }

    /// What goal slot `i` should show: visible, its text and its check mark.
    struct Slot {
        bool visible = false;
        std::string label;
        bool done = false;
    };

    static Slot counter(std::int64_t count, std::int64_t target)
    {
        return {true, std::to_string(std::min(count, target)) + "/" + std::to_string(target), count >= target};
    }

    /// The goal slots as the board's counters have them.
    std::array<Slot, 2> expectedSlots() const
    {
        const game::GGame* level = game::GGame::getInstance();
        const game::BubbleField* field = game::BubbleField::getInstance();
        const std::string& type = level->type;
        const std::int64_t target = level->scoreTargets.front();
        std::array<Slot, 2> slots;
        if (type == game::GGame::kTypeMove) {
            slots[0] = {true, std::to_string(target), level->getScore() >= target};
        } else if (type == game::GGame::kTypeClear) {
            const std::int32_t left = field->countClearGoalCells();
            slots[0] = {true, std::to_string(clearTotal - left) + "/" + std::to_string(clearTotal), left == 0};
        } else if (type == game::GGame::kTypePuzzle) {
            const std::int64_t alive = field->countLivingBalls();
            const std::int64_t total = level->pieceCount;
            const std::int64_t gone = 100 - (alive * 100 + total - 1) / total;
            slots[0] = {true, std::to_string(gone) + "%", alive == 0};
        } else if (type == game::GGame::kTypeIngredients) {
            std::vector<int> kinds;
            for (const int kind : {8, 9}) {
                const auto found = level->ingredients.find(kind);
                if (found != level->ingredients.end() && found->second.total >= 1) kinds.push_back(kind);
            }
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                const game::IngredientCounter& c = level->ingredients.at(kinds[i]);
                slots[kinds.size() == 1 ? 0 : (kinds[i] == 8 ? 0 : 1)] = counter(c.collected, c.total);
            }
        } else if (type == game::GGame::kTypeCollect) {
            for (std::int32_t slot = 1; slot <= 2; ++slot) {
                if (game::getSideGoalText(slot).empty()) continue;
                slots[slot - 1] = {true, game::getSideGoalText(slot), game::isSideGoalDone(slot)};
            }
        }
        return slots;
    }

    /// Compares what the head-up display shows with the board's counters.
    void expectHudAgrees(const std::string& when)
    {
        const game::GGame* level = game::GGame::getInstance();
        game::GameLayer* hud = game::GameLayer::getInstance();
        ASSERT_NE(hud, nullptr) << when;
        std::int32_t left = std::max(level->moveLimit - level->movesUsed, 0);
        if (level->type == game::GGame::kTypeTime) {
            const game::GameTimer* clock = game::GameTimer::getInstance();
            ASSERT_NE(clock, nullptr) << when;
            left = static_cast<std::int32_t>(static_cast<float>(clock->getTicksLeft()) * clock->getInterval());
        }
        EXPECT_EQ(text(hud->getChildByName("MovesNode")->getChildByName("moves_label")), std::to_string(left))
            << when << ": the moves or seconds left";
        EXPECT_EQ(text(hud->getChildByName("nowScore_label")), std::to_string(level->getScore()))
            << when << ": the score";
        const std::array<Slot, 2> slots = expectedSlots();
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(hud->getGoalSlot(i), nullptr);
            EXPECT_EQ(hud->getGoalSlot(i)->isVisible(), slots[i].visible) << when << ": goal slot " << i + 1;
            if (!slots[i].visible) continue;
            EXPECT_EQ(text(hud->getGoalLabel(i)), slots[i].label) << when << ": goal slot " << i + 1;
            ASSERT_NE(hud->getGoalCheckMark(i), nullptr);
            EXPECT_EQ(hud->getGoalCheckMark(i)->isVisible(), slots[i].done)
                << when << ": the check mark of goal slot " << i + 1 << " (" << slots[i].label << ")";
        }
        expectGoalsLegible(when);
        expectScoreBarAgrees(when);
    }

    static std::string describe(const engine::Rect& r)
    {
        return "(" + std::to_string(static_cast<int>(r.origin.x)) + ", " + std::to_string(static_cast<int>(r.origin.y)) +
               ") " + std::to_string(static_cast<int>(r.size.width)) + " x " +
               std::to_string(static_cast<int>(r.size.height));
    }

    /// Every goal count can be read: no icon or check mark of either slot covers a count, and the
    /// two slots stay apart.
    void expectGoalsLegible(const std::string& when)
    {
        game::GameLayer* hud = game::GameLayer::getInstance();
        std::vector<std::pair<std::string, engine::Rect>> labels;
        std::vector<std::pair<std::string, engine::Rect>> pictures;
        for (int i = 0; i < 2; ++i) {
            if (!hud->getGoalSlot(i)->isVisible()) continue;
            const std::string slot = "goal slot " + std::to_string(i + 1);
            labels.emplace_back(slot + "'s count \"" + text(hud->getGoalLabel(i)) + "\"", worldBox(hud->getGoalLabel(i)));
            pictures.emplace_back(slot + "'s icon", worldBox(hud->getGoalIcon(i)));
            if (hud->getGoalCheckMark(i)->isVisible()) {
                pictures.emplace_back(slot + "'s check mark", worldBox(hud->getGoalCheckMark(i)));
            }
        }
        for (const auto& [label, box] : labels) {
            for (const auto& [picture, over] : pictures) {
                EXPECT_FALSE(box.intersectsRect(over))
                    << when << ": " << picture << " " << describe(over) << " covers " << label << " " << describe(box);
            }
        }
        if (labels.size() == 2) {
            EXPECT_FALSE(labels[0].second.intersectsRect(labels[1].second)) << when << ": the two counts overlap";
        }
    }

    /// The score bar's stars: star n is lit once the score reaches the n-th target (the third
    /// star is the last target's); the three stand apart at 60, 80 and 90 % of the bar, and
    /// neither they nor the bar cover a goal slot's icon or count.
    void expectScoreBarAgrees(const std::string& when)
    {
        const game::GGame* level = game::GGame::getInstance();
        game::GameLayer* hud = game::GameLayer::getInstance();
        const engine::Node* holder = hud->getChildByName("mubiao_node");
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(hud->getScoreBar(), nullptr);
        const engine::Rect bar = worldBox(hud->getScoreBar());
        const std::vector<std::int64_t>& targets = level->scoreTargets;
        const float shares[3] = {0.6f, 0.8f, 0.9f};
        std::vector<std::pair<std::string, engine::Rect>> pictures = {{"the score bar", bar}};
        for (int n = 1; n <= 3; ++n) {
            const std::string star = "star " + std::to_string(n);
            const engine::Node* back = holder->getChildByName("star_back_" + std::to_string(n));
            const engine::Node* lit = holder->getChildByName("star_" + std::to_string(n));
            ASSERT_NE(back, nullptr) << star;
            ASSERT_NE(lit, nullptr) << star;
            const std::int64_t target = n == 3 ? targets.back() : targets[n - 1];
            EXPECT_EQ(lit->isVisible(), level->getScore() >= target)
                << when << ": " << star << " lit, score " << level->getScore() << " against " << target;
            EXPECT_NEAR(centreOf(back).x, bar.getMinX() + shares[n - 1] * bar.size.width, 1.0f)
                << star << " stands at " << shares[n - 1] * 100 << " % of the bar";
            EXPECT_NEAR(centreOf(back).y, bar.getMidY(), 1.0f) << star << " sits on the bar";
            // The stars stand left to right: each clear of the one before is clear of all.
            if (n > 1) {
                const auto& [before, box] = pictures.back();
                EXPECT_FALSE(worldBox(back).intersectsRect(box))
                    << star << " " << describe(worldBox(back)) << " touches " << before << " " << describe(box);
            }
            pictures.emplace_back(star, worldBox(back));
        }
        for (int i = 0; i < 2; ++i) {
            if (!hud->getGoalSlot(i)->isVisible()) continue;
            const std::string slot = "goal slot " + std::to_string(i + 1);
            for (const auto& [picture, box] : pictures) {
                // (The test's own out-of-reach targets have ten digits, wider than any level's.)
                EXPECT_FALSE(!GetParam().unreachable && box.intersectsRect(worldBox(hud->getGoalLabel(i))))
                    << when << ": " << picture << " covers " << slot << "'s count";
                EXPECT_FALSE(box.intersectsRect(worldBox(hud->getGoalIcon(i))))
                    << when << ": " << picture << " covers " << slot << "'s icon";
            }
        }
    }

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
    clearTotal = game::BubbleField::getInstance()->countClearGoalCells();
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
