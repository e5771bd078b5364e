// The end of a level by its type's rules, decided after a settled turn.

#include "BoosterTestSupport.h"

#include "board/LevelEnd.h"
#include "pieces/BallFactory.h"
#include "board/SideGoals.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

/// The "Three" fixture: swiping (2, 1) down clears three balls of colour 1 in the bottom row.
const Rows kThree = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};

/// A level of `type` on `tiles` (3 x 5 plain tiles when none are given) holding `balls` (the
/// "Three" fixture when none are given).
LevelSetup levelOfType(const char* type, const Rows& tiles, int moveLimit, const std::string& extra,
                       const Rows& balls = {})
{
    LevelSetup setup;
    setup.type = type;
    setup.tileMap = tiles.empty() ? boardtest::plainTiles(3, 5) : tiles;
    setup.crysMap = balls.empty() ? kThree : balls;
    setup.moveLimit = moveLimit;
    setup.extra = extra;
    return setup;
}

/// The level ended with `code` and opened the dialog of a win or of a loss; with a code below
/// zero it goes on, and no dialog opened.
void expectLevelEnd(const boardtest::RecordingScreens& screens, int code, bool won)
{
    if (code < 0) {
        EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
        EXPECT_EQ(screens.winDialogs + screens.gameOverDialogs, 0);
        return;
    }
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), code);
    EXPECT_EQ(screens.winDialogs, won ? 1 : 0);
    EXPECT_EQ(screens.gameOverDialogs, won ? 0 : 1);
}

struct EndCase {
    const char* name;
    const char* type;
    Rows tiles;
    int moveLimit;
    std::vector<long long> targets;
    std::string extra;
    bool timeUp;
    int code;       // the level-end code, -1 when the level goes on
    bool won;
    bool timeBomb = false;  // the ball at (4, 2) is a time bomb
    Rows balls = {};        // the balls, when not the "Three" fixture
};

class LevelEnds : public BoardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelEnds, the_turn_after_the_move_decides_the_level_by_its_type)
{
    const EndCase& c = GetParam();
    LevelSetup setup = levelOfType(c.type, c.tiles, c.moveLimit, c.extra, c.balls);
    setup.targets = c.targets;
    screens.timeUp = c.timeUp;
    start(setup);
    if (c.timeBomb) {
        ballAt(4, 2)->setSpecialKind(game::BallKind::kTimeBomb, false);
        ballAt(4, 2)->setBombTimer(game::GGame::getInstance()->bombTimer);
    }
    swap(2, 1, 2, 2);
    run(2.0);  // the bonus time before the dialog
    expectLevelEnd(screens, c.code, c.won);
    if (c.code < 0) return;
    // Bonus time only for a level won, or cleared (whose bonus may still lift it to its target),
    // with moves left.
    const bool bonus = (c.code == 0 || c.code == 9) && c.moveLimit > 1;
    EXPECT_EQ(screens.bonusSequences, bonus ? 1 : 0);
}

const Rows kClearTiles = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {3, 3, 3, 1, 1}};
/// A puzzle the swap of (2, 1) and (2, 2) solves: it makes both rows lines, and nothing falls in.
const Rows kPuzzleSolved = {{0, 0, 0, 0, 0}, {0, 2, 1, 2, 0}, {0, 1, 2, 1, 0}};
/// A puzzle the same swap leaves with one ball and no swap.
const Rows kPuzzleStuck = {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 2, 1, 0}};
const std::string kCollectRed = R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"3")";

INSTANTIATE_TEST_SUITE_P(
    Types, LevelEnds,
    ::testing::Values(
        EndCase{"move_target_reached", "move", {}, 10, {50}, "", false, 0, true},
        EndCase{"move_goes_on", "move", {}, 10, {100000}, "", false, -1, false},
        EndCase{"move_used_up", "move", {}, 1, {100000}, "", false, 1, false},
        EndCase{"clear_cleared_on_target", "clear", kClearTiles, 10, {50}, "", false, 0, true},
        EndCase{"clear_cleared_below_target", "clear", kClearTiles, 10, {100000}, "", false, 9, false},
        EndCase{"clear_used_up", "clear", {}, 1, {100000}, "", false, 3, false},
        EndCase{"time_up_below_target", "time", {}, 0, {100000}, "", true, 2, false},
        EndCase{"time_up_on_target", "time", {}, 0, {50}, "", true, 0, true},
        EndCase{"time_goes_on", "time", {}, 0, {50}, "", false, -1, false},
        EndCase{"ingrid_used_up", "ingrid", {}, 1, {100000}, "", false, 8, false},
        EndCase{"collect_goal_and_target", "collect", {}, 10, {50}, kCollectRed, false, 0, true},
        EndCase{"collect_goal_below_target", "collect", {}, 10, {100000}, kCollectRed, false, -1, false},
        EndCase{"time_bomb_runs_out", "move", {}, 10, {100000}, R"(,"bombTimer":"1")", false, 11, false, true},
        // A puzzle has no score test, and is solved within its moves or lost.
        EndCase{"puzzle_solved_by_its_last_move", "puzzle", {}, 1, {100000}, "", false, 0, true, false,
                kPuzzleSolved},
        EndCase{"puzzle_solved_with_moves_left", "puzzle", {}, 10, {100000}, "", false, 0, true, false,
                kPuzzleSolved},
        EndCase{"puzzle_moves_used_up_with_balls_left", "puzzle", {}, 1, {100000}, "", false, 1, false},
        EndCase{"puzzle_left_without_a_swap_by_its_last_move", "puzzle", {}, 1, {100000}, "", false, 10, false, false,
                kPuzzleStuck}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

/// A level whose first target stands `offset` points above the score the board has when it
/// settles after the move (a point below it, on it, or a point short of it).
struct TargetEdgeCase {
    const char* name;
    const char* type;
    Rows tiles;
    int moveLimit;
    std::string extra;
    bool timeUp;
    std::int64_t offset;
    int code;  // the level-end code, -1 when the level goes on
    bool won;
};

class FirstTargetEdges : public BoardTest, public ::testing::WithParamInterface<TargetEdgeCase> {};

TEST_P(FirstTargetEdges, a_level_is_won_from_a_score_on_its_first_target_and_not_a_point_short_of_it)
{
    const TargetEdgeCase& c = GetParam();
    const LevelSetup setup = levelOfType(c.type, c.tiles, c.moveLimit, c.extra);
    screens.timeUp = c.timeUp;
    screens.quietBonus = false;  // the moves left turn into points
    start(setup);
    // Each settle of the turn moves the targets onto the score, until the level is decided.
    game::GGame* level = game::GGame::getInstance();
    auto* onTarget = engine::EventListenerCustom::create(game::BoardEventNames::kFinDoStep, [level, &c](engine::EventCustom*) {
        if (game::FieldMechanics::isLevelFinished()) return;
        const std::int64_t first = level->getScore() + c.offset;
        level->scoreTargets = {first, first + 1000000, first + 2000000};
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(onTarget, -1);
    swap(2, 1, 2, 2);
    run(2.0);
    for (int second = 0; second < 30 && screens.winDialogs + screens.gameOverDialogs == 0 &&
                         game::FieldMechanics::isLevelFinished();
         ++second) {
        run(1.0);  // the bonus before the dialog
    }
    director->getEventDispatcher()->removeEventListener(onTarget);
    ASSERT_GT(level->getScore(), 0) << "the move scores";
    expectLevelEnd(screens, c.code, c.won);
    if (c.code < 0) return;
    EXPECT_EQ(level->getScore() >= level->scoreTargets.front(), c.won) << "won with the first target reached";
}

INSTANTIATE_TEST_SUITE_P(
    Types, FirstTargetEdges,
    ::testing::Values(
        TargetEdgeCase{"move_a_point_above", "move", {}, 1, "", false, -1, 0, true},
        TargetEdgeCase{"move_on_target", "move", {}, 1, "", false, 0, 0, true},
        TargetEdgeCase{"move_a_point_short_by_its_last_move", "move", {}, 1, "", false, 1, 1, false},
        TargetEdgeCase{"move_a_point_short_with_moves_left", "move", {}, 10, "", false, 1, -1, false},
        TargetEdgeCase{"clear_cleared_on_target", "clear", kClearTiles, 1, "", false, 0, 0, true},
        TargetEdgeCase{"clear_cleared_a_point_short_by_its_last_move", "clear", kClearTiles, 1, "", false, 1, 3, false},
        // The bonus turns the moves left into points: they lift a cleared level to its target.
        TargetEdgeCase{"clear_cleared_a_point_short_with_moves_left", "clear", kClearTiles, 10, "", false, 1, 0, true},
        TargetEdgeCase{"time_up_a_point_above", "time", {}, 0, "", true, -1, 0, true},
        TargetEdgeCase{"time_up_on_target", "time", {}, 0, "", true, 0, 0, true},
        TargetEdgeCase{"time_up_a_point_short", "time", {}, 0, "", true, 1, 2, false},
        TargetEdgeCase{"ingrid_on_target", "ingrid", {}, 1, "", false, 0, 0, true},
        TargetEdgeCase{"ingrid_a_point_short", "ingrid", {}, 1, "", false, 1, 8, false},
        TargetEdgeCase{"collect_goal_on_target", "collect", {}, 1, kCollectRed, false, 0, 0, true},
        TargetEdgeCase{"collect_goal_a_point_short", "collect", {}, 1, kCollectRed, false, 1, 1, false}),
    [](const ::testing::TestParamInfo<TargetEdgeCase>& info) { return info.param.name; });

TEST_F(BoardTest, a_puzzle_with_balls_but_no_move_left_ends_with_reason_10_at_once_keeping_its_moves)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(2, 3);
    setup.crysMap = {{0, 1, 0}, {1, 2, 1}};
    start(setup);
    swap(1, 0, 1, 1);
    run(2.0);
    EXPECT_EQ(board(), ".../.2.");
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kPuzzleNoMove);
    EXPECT_EQ(screens.gameOverDialogs, 1);
    // A lost level plays no bonus time: the 19 moves left stay for a bought continue.
    EXPECT_EQ(screens.bonusSequences, 0);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 1);
}

TEST_F(BoardTest, a_puzzle_goal_check_tells_the_display_and_the_tutorial_through_update_moves)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(2, 3);
    setup.crysMap = {{0, 1, 0}, {1, 2, 1}};
    start(setup);
    engine::EventDispatcher* bus = game::getGameDispatcher();
    bus->setEnabled(true);
    int heard = 0;
    engine::EventListenerCustom* listener =
        bus->addCustomEventListener(game::GameEvents::kUpdateMoves, [&heard](engine::EventCustom*) { ++heard; });
    EXPECT_FALSE(game::checkLevelGoal()) << "balls are left";
    EXPECT_EQ(heard, 1);
    bus->removeEventListener(listener);
    bus->setEnabled(false);
}

TEST_F(BoardTest, a_second_decision_in_the_same_turn_is_ignored)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = kThree;
    start(setup);
    game::decideLevelEnd(game::LevelEndReason::kTimeBomb);
    game::decideLevelEnd(game::LevelEndReason::kGoalMet);
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeBomb);
    EXPECT_EQ(screens.gameOverDialogs, 1);
    EXPECT_EQ(screens.winDialogs, 0);
}

TEST_F(BoardTest, a_board_left_without_a_move_by_its_remix_as_it_is_dealt_stays_lost_when_play_starts)
{
    LevelSetup setup;
    setup.type = "move";
    setup.tileMap = boardtest::plainTiles(1, 3);
    setup.crysMap = {{1, 2, 3}};  // three colours on three cells: no deal lines any up
    setup.targets = {100000};
    start(setup);
    run(1.0);
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kNoMoveAfterRemix);
    EXPECT_EQ(screens.gameOverDialogs, 1);
    EXPECT_EQ(screens.winDialogs, 0);
}

/// How the level before ended: its move reached the target, used its last move, or swept two
/// line balls into the death crystals of the top row (the board stops; the turn never ends).
enum class PreviousEnd { kWon, kMovesUsedUp, kDeathCrystals };

class NextLevelBombs : public boardtest::BoosterTest, public ::testing::WithParamInterface<PreviousEnd> {
protected:
    void place(int column, int row, int code)
    {
        field()->getCell(column, row)->removeBall();
        field()->placeBall(game::createBallByCode(code), column, row);
    }
    void playLevelBefore(PreviousEnd end)
    {
        LevelSetup setup = boardtest::movePuzzle();
        setup.type = "move";
        setup.targets = {end == PreviousEnd::kWon ? 50 : 100000};
        setup.moveLimit = end == PreviousEnd::kMovesUsedUp ? 1 : 20;
        game::BubbleMain* main = start(setup);
        if (end == PreviousEnd::kDeathCrystals) {
            place(1, 2, 101);
            place(2, 2, 152);
            place(1, 0, 16);
            place(2, 0, 16);
            game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(2, 2));
            game::ToolBallSwapper::getInstance()->onBallClick(ballAt(1, 2));
        } else {
            game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(2, 4));
            game::ToolBallSwapper::getInstance()->onBallClick(ballAt(3, 4));
        }
        run(3.0);
        ASSERT_TRUE(game::FieldMechanics::isLevelFinished());
        root->removeChild(main);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// The next level's time bombs count down for its own moves only: a turn that ends without a
// swap (a strike) counts none of them, however the level before ended.
TEST_P(NextLevelBombs, the_next_level_counts_its_time_bombs_down_only_for_its_own_moves)
{
    playLevelBefore(GetParam());
    if (HasFatalFailure()) return;
    LevelSetup setup = boardtest::movePuzzle();
    setup.type = "move";
    start(setup);
    ballAt(4, 0)->setSpecialKind(game::BallKind::kTimeBomb, false);
    ballAt(4, 0)->setBombTimer(3);
    const auto strike = boardtest::makeBooster("1", "strike");
    ASSERT_TRUE(useOn(*strike, 0, 4));
    EXPECT_EQ(countKind(game::BallKind::kTimeBomb), 1);
    EXPECT_EQ(ballAt(4, 0)->getBombTimer(), 3);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
}

std::string previousEndName(const ::testing::TestParamInfo<PreviousEnd>& info)
{
    static const char* const kNames[] = {"won", "moves_used_up", "death_crystals"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ends, NextLevelBombs,
                         ::testing::Values(PreviousEnd::kWon, PreviousEnd::kMovesUsedUp, PreviousEnd::kDeathCrystals),
                         previousEndName);

// What a continue bought on a lost level gives back (the purchase itself is the offer's), and
// that the level is decided again afterwards, with a dialog of its own.
class LostLevelContinues : public boardtest::BoosterTest {
protected:
    void place(int column, int row, int code)
    {
        field()->getCell(column, row)->removeBall();
        field()->placeBall(game::createBallByCode(code), column, row);
    }
};

TEST_F(LostLevelContinues, a_stuck_puzzle_given_bombs_is_decided_again_once_they_have_gone_off)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(2, 3);
    setup.crysMap = {{0, 1, 0}, {1, 2, 1}};
    game::BubbleMain* main = start(setup);
    swap(1, 0, 1, 1);
    run(2.0);
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kPuzzleNoMove);
    main->addBombs(3);  // the one ball left becomes a bomb
    run(3.0);
    settle();
    EXPECT_EQ(board(), ".../...");
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kGoalMet);
    EXPECT_EQ(screens.winDialogs, 1);
    EXPECT_EQ(screens.gameOverDialogs, 1);
}

TEST_F(LostLevelContinues, a_time_bomb_given_turns_counts_down_from_them_and_ends_the_level_again_at_0)
{
    LevelSetup setup = levelOfType("move", {}, 10, R"(,"bombTimer":"1")");
    setup.targets = {100000};
    game::BubbleMain* main = start(setup);
    game::BaseBall* bomb = ballAt(4, 2);
    bomb->setSpecialKind(game::BallKind::kTimeBomb, false);
    bomb->setBombTimer(1);
    swap(2, 1, 2, 2);
    run(1.0);
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeBomb);
    main->addTimeToBombs(1);
    settle();
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    ASSERT_EQ(countKind(game::BallKind::kTimeBomb), 1);
    EXPECT_EQ(bomb->getBombTimer(), 1);
    ASSERT_TRUE(boardtest::playFirstMove(field()));
    settle();
    run(1.0);
    EXPECT_EQ(bomb->getBombTimer(), 0);
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeBomb);
    EXPECT_EQ(screens.gameOverDialogs, 2);
}

TEST_F(LostLevelContinues, an_undo_after_the_death_crystals_took_the_board_brings_it_back_and_the_level_goes_on)
{
    LevelSetup setup = boardtest::movePuzzle();
    setup.type = "move";
    setup.targets = {100000};
    game::BubbleMain* main = start(setup);
    // Two line balls swapped into each other sweep the top row's two death crystals.
    place(1, 2, 101);
    place(2, 2, 152);
    place(1, 0, 16);
    place(2, 0, 16);
    const std::string before = board();
    auto sweep = [this] {
        game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(2, 2));
        game::ToolBallSwapper::getInstance()->onBallClick(ballAt(1, 2));
        run(1.0);  // the chain stops the board: its turn never settles
    };
    sweep();
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathCrystals);
    ASSERT_TRUE(main->turnBack());
    run(2.0);
    settle();
    EXPECT_EQ(board(), before);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    sweep();
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathCrystals);
    EXPECT_EQ(screens.gameOverDialogs, 2);

    // The level is left with the chain under way: its crystals go with its board.
    game::BaseBall* crystal = nullptr;
    for (const auto& rowCells : field()->getCells()) {
        for (game::BubbleCell* cell : rowCells) {
            game::BaseBall* ball = cell->getBallRaw();
            if (ball != nullptr && ball->getSpecialKind() == game::BallKind::kDeathCrystal) crystal = ball;
        }
    }
    ASSERT_NE(crystal, nullptr);
    crystal->retain();
    root->removeChild(main);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(crystal->getReferenceCount(), 1u) << "only the test holds a crystal of the board that has gone";
    crystal->release();
}

struct ObstacleGoalCase {
    const char* name;
    const char* obstacle;  // the goal's obstacle name
    int kind;              // the cell kind put at `at`
    int column;
    int row;
};

class ObstacleGoals : public BoardTest, public ::testing::WithParamInterface<ObstacleGoalCase> {};

TEST_P(ObstacleGoals, a_cleared_line_counts_each_obstacle_it_breaks_once)
{
    const ObstacleGoalCase& c = GetParam();
    LevelSetup setup;
    setup.type = "collect";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.tileMap[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)] = c.kind;
    setup.crysMap = kThree;
    setup.extra = std::string(R"(,"collectionModeBlocksType":")") + c.obstacle +
                  R"(","collectionModeBlocksTotal":"5")";
    start(setup);
    ASSERT_EQ(game::getSideGoalKind(1), game::SideGoalKind::kObstacle);
    swap(2, 1, 2, 2);
    EXPECT_EQ(kindAt(c.column, c.row), 1) << "the obstacle broke";
    EXPECT_EQ(game::getSideGoalText(1), "1/5");
}

// The bottom row's line of three clears (0, 2) to (2, 2): an obstacle above its first ball is
// hit from the side, one under its second ball goes with that ball.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, ObstacleGoals,
    ::testing::Values(ObstacleGoalCase{"blocked", "blocked", 6, 0, 1},
                      ObstacleGoalCase{"infection", "infection", 11, 0, 1},
                      ObstacleGoalCase{"antifreeze_generator", "antifreez", 22, 0, 1},
                      ObstacleGoalCase{"antifreeze_cover", "antifreez", 21, 0, 1},
                      ObstacleGoalCase{"background", "back", 3, 1, 2},
                      ObstacleGoalCase{"antimove", "antimove", 5, 1, 2}),
    [](const ::testing::TestParamInfo<ObstacleGoalCase>& info) { return info.param.name; });

TEST(SideGoals, a_collect_level_keeps_the_first_two_goals_and_counts_up_to_their_targets)
{
    game::setupSideGoals("collect", 4, 10, "4+4", 2, "", 0, "antimove", 5, 0, 0, 0);
    EXPECT_EQ(game::getSideGoalKind(1), game::SideGoalKind::kColour);
    EXPECT_EQ(game::getSideGoalKind(2), game::SideGoalKind::kCombination);
    EXPECT_FALSE(game::countObstacleGoal(5)) << "the third goal was dropped";
    EXPECT_TRUE(game::countColourGoal(12, 4));
    EXPECT_EQ(game::getSideGoalText(1), "10/10");
    EXPECT_TRUE(game::isSideGoalDone(1));
    EXPECT_FALSE(game::countColourGoal(1, 4)) << "a done goal counts no more";
    EXPECT_FALSE(game::areSideGoalsDone());
    EXPECT_TRUE(game::countCombinationGoal("4+4"));
    EXPECT_TRUE(game::countCombinationGoal("4+4"));
    EXPECT_TRUE(game::areSideGoalsDone());
    EXPECT_EQ(game::getSideGoalIcon(1), "crystal_4.png");
    EXPECT_EQ(game::getSideGoalIcon(2), "double4_icon.png");
    EXPECT_EQ(game::getSideGoalText(3), "");
}

TEST(SideGoals, other_level_types_count_nothing)
{
    game::setupSideGoals("move", 4, 10, "", 0, "", 0, "", 0, 2000, 0, 0);
    EXPECT_FALSE(game::countColourGoal(3, 4));
    EXPECT_FALSE(game::addTurnScore(100));
    EXPECT_FALSE(game::areSideGoalsDone());
}

TEST(SideGoals, points_in_one_move_restart_every_move_until_done)
{
    game::setupSideGoals("collect", 0, 0, "", 0, "", 0, "", 0, 2000, 0, 0);
    EXPECT_TRUE(game::addTurnScore(1500));
    game::restartTurnScore();
    EXPECT_EQ(game::getSideGoalText(1), "0/2000");
    EXPECT_TRUE(game::addTurnScore(1500));
    EXPECT_TRUE(game::addTurnScore(600));
    EXPECT_TRUE(game::isSideGoalDone(1));
    game::restartTurnScore();
    EXPECT_EQ(game::getSideGoalText(1), "2000/2000");
    EXPECT_FALSE(game::countsForObstacleGoal(12));
}

}  // namespace
