// A collect level's counts as the board clears balls: every ball of the goal colour cleared
// counts once, whatever clears it.

#include "BoardTestSupport.h"

#include "board/SideGoals.h"
#include "pieces/BallFactory.h"
#include "shell/PlayStatistics.h"

#include <map>
#include <string>

namespace {
namespace collect_count_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

/// Records the colours of the balls the board destroys.
struct DestroyedBalls : game::PlayStatistics {
    std::map<std::int32_t, int> byColour;
    void ballDestroyed(std::int32_t, std::int32_t colour) override { ++byColour[colour]; }
    void combinationMade(const std::string&) override {}
    void boosterUsed(const std::string&) override {}
};

/// Screens that keep what the goal slot showed when the goal's balls last landed on its icon.
struct GoalIconScreens : boardtest::RecordingScreens {
    std::string shown;
    void updateCollectGoal(bool delivered) override
    {
        if (delivered) shown = game::getSideGoalText(1);
    }
};

class CollectCountTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        game::PlayStatistics::install(&destroyed);
    }
    void TearDown() override
    {
        game::PlayStatistics::install(nullptr);
        BoardTest::TearDown();
    }
    /// A collect level on plain tiles holding `balls`; `goals` are the level's collect members.
    game::BubbleMain* startCollect(const Rows& balls, int moveLimit, const std::string& goals)
    {
        LevelSetup setup;
        setup.type = "collect";
        setup.tileMap = boardtest::plainTiles(static_cast<int>(balls.size()), static_cast<int>(balls[0].size()));
        setup.crysMap = balls;
        setup.moveLimit = moveLimit;
        setup.targets = {10, 100000, 200000};
        setup.extra = goals;
        return start(setup);
    }
    void place(int column, int row, int code)
    {
        field()->getCell(column, row)->removeBall();
        field()->placeBall(game::createBallByCode(code), column, row);
    }
    DestroyedBalls destroyed;
    GoalIconScreens icon;
};

// The bottom row's line of three red balls (its first a red butterfly) goes when (2, 1) is
// swiped down; the butterfly's flight then clears red balls of the board too.
TEST_F(CollectCountTest, red_balls_a_butterfly_clears_count_for_the_red_goal)
{
    startCollect({{1, 5, 1, 4, 1}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}}, 10,
                 R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"40")");
    place(0, 2, 1001);
    swap(2, 1, 2, 2);
    run(4.0);
    settle();
    ASSERT_GT(destroyed.byColour[1], 3) << "the butterflies cleared red balls";
    EXPECT_EQ(game::getSideGoalText(1), std::to_string(destroyed.byColour[1]) + "/40");
}

// A line of orange balls fires the vertical line ball among them; its blast takes the red time
// bomb above it, the one red ball of the move.
TEST_F(CollectCountTest, a_red_time_bomb_cleared_shows_in_the_red_goals_count_once_the_board_rests)
{
    game::BoardScreens::install(&icon);
    startCollect({{4, 5, 6, 4, 5}, {1, 6, 2, 6, 4}, {2, 2, 3, 3, 6}}, 10,
                 R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"40")");
    place(0, 2, 152);
    place(0, 1, 301);
    ballAt(0, 1)->setBombTimer(9);
    swap(2, 1, 2, 2);
    run(3.0);
    settle();
    ASSERT_GE(destroyed.byColour[1], 1);
    EXPECT_EQ(game::getSideGoalText(1), std::to_string(destroyed.byColour[1]) + "/40");
    EXPECT_EQ(icon.shown, game::getSideGoalText(1)) << "what the goal's slot shows at rest";
}

}  // namespace collect_count_test
}  // namespace
