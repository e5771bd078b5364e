// The boosters against the pieces a level's goal counts (the jelly of a clear level, a collect
// level's colour and obstacle): a booster that takes the goal's last piece counts it, costs no
// move, is counted once itself and wins the level once.

#include "BoosterTestSupport.h"

#include "board/LevelEnd.h"
#include "board/SideGoals.h"

namespace {
namespace booster_goal_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;
using boardtest::makeBooster;
using boardtest::Rows;

/// Swapping (2, 1) and (2, 2) clears the three balls of colour 1 in the bottom row.
const Rows kBalls = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};

enum class Goal { kJelly, kColour, kObstacle };

struct GoalCase {
    const char* name;
    const char* boosterId;
    Goal goal;
    int tile;    // the kind of (0, 2)
    int column;  // the cell the booster is applied to (the swap's first pick)
    int row;
};

class BoosterGoals : public BoosterTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(BoosterGoals, a_booster_taking_the_goals_last_piece_counts_it_once_and_wins_once)
{
    const GoalCase& c = GetParam();
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.tileMap[2][0] = c.tile;
    setup.crysMap = kBalls;
    setup.targets = {1, 2, 3};
    setup.type = c.goal == Goal::kJelly ? "clear" : "collect";
    if (c.goal == Goal::kColour) setup.extra = R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"1")";
    if (c.goal == Goal::kObstacle) setup.extra = R"(,"collectionModeBlocksType":"back","collectionModeBlocksTotal":"1")";
    start(setup);
    ASSERT_FALSE(game::FieldMechanics::isLevelFinished());
    const auto booster = makeBooster(c.boosterId, c.name);
    ASSERT_TRUE(controller()->select(booster.get()));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(c.column, c.row), false));
    if (std::string(c.boosterId) == "8") {
        ASSERT_TRUE(controller()->applyToCell(field()->getCell(2, 2), false));
    }
    settle();
    run(3.0);
    settle();
    if (c.goal != Goal::kJelly) EXPECT_EQ(game::getSideGoalText(1), "1/1");
    if (c.goal != Goal::kColour) EXPECT_EQ(countCells(c.tile), 0);
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), 0);
    EXPECT_EQ(screens.winDialogs, 1);
    EXPECT_EQ(screens.gameOverDialogs, 0);
    EXPECT_EQ(uses(c.name), 1);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, BoosterGoals,
    ::testing::Values(GoalCase{"strike_on_jelly", "1", Goal::kJelly, 3, 0, 2},
                      GoalCase{"fish_on_jelly", "17", Goal::kJelly, 3, 0, 2},
                      GoalCase{"swap_on_jelly", "8", Goal::kJelly, 3, 2, 1},
                      GoalCase{"strike_on_colour", "1", Goal::kColour, 1, 0, 2},
                      GoalCase{"fish_on_colour", "17", Goal::kColour, 1, 0, 2},
                      GoalCase{"swap_on_colour", "8", Goal::kColour, 1, 2, 1},
                      GoalCase{"strike_on_obstacle", "1", Goal::kObstacle, 3, 0, 2},
                      GoalCase{"fish_on_obstacle", "17", Goal::kObstacle, 3, 0, 2},
                      GoalCase{"swap_on_obstacle", "8", Goal::kObstacle, 3, 2, 1}),
    [](const ::testing::TestParamInfo<GoalCase>& info) { return info.param.name; });

}  // namespace booster_goal_test
}  // namespace
