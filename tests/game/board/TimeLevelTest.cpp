// A "time" level runs on the gameplay layer's level timer.

#include "BoardTestSupport.h"

#include "board/LevelEnd.h"
#include "screens/GameTimer.h"

namespace {
namespace time_level_test {

using boardtest::BoardTest;

/// Swiping (2, 1) down clears three balls of colour 1 in the bottom row.
const boardtest::Rows kThree = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};

boardtest::LevelSetup timeLevel(long long target)
{
    boardtest::LevelSetup setup;
    setup.type = "time";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = kThree;
    setup.moveLimit = 0;
    setup.targets = {target, target * 2, target * 3};
    setup.extra = R"(,"timeLimit":"10")";
    return setup;
}

TEST_F(BoardTest, a_time_level_ends_when_its_timer_runs_out_below_the_target)
{
    start(timeLevel(100000));
    game::GameTimer* timer = game::GameTimer::getInstance();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getTickLimit(), 10);
    run(9.5);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(timer->getTicksLeft(), 1);
    run(1.0);
    EXPECT_TRUE(timer->isFinished());
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished()) << "the settled board decided at once";
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeUp);
    EXPECT_EQ(screens.gameOverDialogs, 1);
}

TEST_F(BoardTest, a_paused_time_level_stops_its_clock_and_bonus_time_never_exceeds_the_limit)
{
    game::BubbleMain* main = start(timeLevel(100000));
    game::GameTimer* timer = game::GameTimer::getInstance();
    run(4.05);
    main->pauseGame();
    run(5.0);
    EXPECT_EQ(timer->getTickCount(), 4);
    main->resumeGame();
    run(1.05);  // the first tick after a resume comes one interval later
    EXPECT_EQ(timer->getTickCount(), 5);
    screens.addTime(3);
    EXPECT_EQ(timer->getTickLimit(), 13) << "8 left, within the 10 of the level";
    screens.addTime(8);
    EXPECT_EQ(timer->getTickLimit(), 15) << "no more than the level's 10 left";
}

// A turn that leaves no move has the balls dealt anew while the board waits; a clock that runs
// out meanwhile ends the level once they are dealt, not at the player's next swap.
TEST_F(BoardTest, a_clock_that_runs_out_while_the_balls_are_dealt_anew_ends_the_level_once_they_are_dealt)
{
    start(timeLevel(100000));
    game::GameTimer* timer = game::GameTimer::getInstance();
    run(9.5);
    ASSERT_EQ(timer->getTicksLeft(), 1);
    game::FieldMechanics::remix();
    ASSERT_FALSE(game::FieldMechanics::isBoardReady()) << "the board waits for the balls";
    run(1.0);
    ASSERT_TRUE(timer->isFinished());
    run(3.0);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady()) << "the balls are dealt";
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished()) << "the clock has run out";
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kTimeUp);
    EXPECT_EQ(screens.gameOverDialogs, 1);
}

}  // namespace time_level_test
}  // namespace
