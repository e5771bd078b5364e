// Rocket turrets: armed by a destroy step or the strike, fired by the turret step of the end of
// a move (or at once by a projectile), striking their line to the edge; and the one operation by
// which every projectile strikes a cell.

#include "BoosterTestSupport.h"

#include "board/AnimationEvent.h"
#include "board/PeriodicStrike.h"
#include "board/SideGoals.h"
#include "pieces/BallFactory.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSpider.h"
#include "pieces/ProjectileHits.h"

#include "2d/Sprite.h"

#include <algorithm>

namespace {
namespace turret_test {

using boardtest::BoosterTest;
using boardtest::obstacleLevel;
using boardtest::Rows;

/// Column 4 from the top: a spider, a blocked cell, ice, a blocked cell and the turret; the
/// last row holds the move.
const Rows kTurretColumn = {{1, 1, 1, 1, 24}, {1, 1, 1, 1, 6}, {1, 1, 1, 1, 11},
                            {1, 1, 1, 1, 6},  {1, 1, 1, 1, 27}, {1, 1, 1, 1, 1}};

// Fixture for the turret and projectile tests. The score comes from the game singleton, so tests
// read it before the action and compare the difference. A turret is looked up through its cell.
class TurretTest : public BoosterTest {
protected:
    long long score() const { return game::GGame::getInstance()->getScore(); }
    game::CellRocketTurret* turretAt(int column, int row) const
    {
        return game::CellRocketTurret::findForCell(field()->getCell(column, row));
    }
    /// A destroy step played on the cell, as a blast's would be.
    void destroyStepOn(int column, int row)
    {
        // The batch holds a single destroy event. It has to be settled before the helper returns,
        // because callers look at the turret and its cell straight afterwards.
        game::enqueueAnimationBatch({game::AnimationEvent::make(game::AnimationEvent::kDestroy, column, row)});
        settle();
    }
};

// The two triggers differ in how much they do. A destroy step leaves the turret armed until
// `processTurn()` fires it, while the strike booster goes through the controller and fires it
// within the same call.
enum class Trigger { kDestroyStepThenTurretStep, kStrikeBooster };

class TurretTriggers : public TurretTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(TurretTriggers, an_armed_turret_strikes_its_line_to_the_edge_and_leaves_with_its_rocket)
{
    start(obstacleLevel(kTurretColumn));
    game::CellRocketTurret* turret = turretAt(4, 4);
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(game::CellRocketTurret::liveList().size(), 1u);
    // The sprite is retained because the turret and the field both let go of it when the flight
    // ends, and the last checks still read its parent and position. The release at the end of the
    // test balances this.
    engine::Sprite* rocket = turret->getImage();
    ASSERT_NE(rocket, nullptr);
    rocket->retain();
    EXPECT_EQ(rocket->getParent(), field());
    const long long before = score();
    const auto strike = boardtest::makeBooster("1", "strike");
    if (GetParam() == Trigger::kDestroyStepThenTurretStep) {
        // The board is marked as busy by hand, since no move is being resolved here. The destroy
        // step alone then has to leave the cell's kind at 27, so that the following
        // `processTurn()` is what clears it.
        game::FieldMechanics::setBoardReady(false);  // as inside a resolution
        destroyStepOn(4, 4);
        EXPECT_TRUE(turret->isTriggered());
        EXPECT_EQ(kindAt(4, 4), 27) << "armed, not fired";
        EXPECT_TRUE(game::CellRocketTurret::processTurn());
    } else {
        ASSERT_TRUE(controller()->select(strike.get()));
        EXPECT_TRUE(controller()->applyToCell(field()->getCell(4, 4), false));
        EXPECT_EQ(uses("strike"), 1);
    }
    // No time is run between the trigger and these checks. The whole column has to be cleared and
    // scored at the moment of firing, ahead of the rocket's flight, which is why the turret is
    // still in the live list.
    EXPECT_FALSE(turret->isTriggered());
    for (int row = 0; row <= 4; ++row) EXPECT_EQ(kindAt(4, row), 1) << "row " << row;
    EXPECT_TRUE(game::CellSpider::liveList().empty());
    // The sum is 1000 for the turret, 3 x 20 = 60 for the two blocked cells and the ice, and 1000
    // for the spider: 2060 in all. A cell struck twice or missed would change it.
    EXPECT_EQ(score() - before, 1000 + 20 + 20 + 20 + 1000) << "turret, blocked, ice, blocked, spider";
    EXPECT_EQ(game::CellRocketTurret::liveList().size(), 1u) << "the rocket is still flying";
    EXPECT_NE(std::find(screens.sounds.begin(), screens.sounds.end(), "sfx_board_special_bomb"), screens.sounds.end());

    // Running the clock ends the flight. Only then does the turret leave the live list and its
    // sprite leave the field.
    run(0.3);
    settle();
    EXPECT_TRUE(game::CellRocketTurret::liveList().empty());
    EXPECT_EQ(rocket->getParent(), nullptr);
    // Cells are 66 units wide, so the centre of column 4 is 4 x 66 + 33 = 297. Heights count from
    // the bottom, which puts the top edge of the six rows at 6 x 66 = 396.
    EXPECT_FLOAT_EQ(rocket->getPosition().x, 4 * 66 + 33);
    EXPECT_FLOAT_EQ(rocket->getPosition().y, 6 * 66) << "flown up to the board's top edge";
    EXPECT_FALSE(game::CellRocketTurret::processTurn()) << "nothing is left armed";
    rocket->release();
}

INSTANTIATE_TEST_SUITE_P(Triggers, TurretTriggers,
                         ::testing::Values(Trigger::kDestroyStepThenTurretStep, Trigger::kStrikeBooster));

TEST_F(TurretTest, a_rocket_striking_a_turret_fires_it_in_the_same_step_and_the_struck_balls_go_off_together)
{
    // Six rows of five columns, with turrets in column 0 at rows 2 and 4. The lower one's line to
    // the top crosses the balls in rows 3, 1 and 0 and the upper turret.
    Rows tiles = boardtest::plainTiles(6, 5);
    tiles[2][0] = 27;
    tiles[4][0] = 27;
    start(obstacleLevel(tiles));
    std::vector<game::BaseBall*> struck = {ballAt(0, 0), ballAt(0, 1), ballAt(0, 3)};
    // The balls leave the board during the test, so each is retained to keep its pointer valid for
    // the `holdsBall()` check, and released after it.
    for (game::BaseBall* ball : struck) ball->retain();
    // Only the lower turret is armed by hand. The upper one gets its trigger from the lower one's
    // rocket, and a single `processTurn()` has to be enough for both.
    turretAt(0, 4)->hit();
    EXPECT_TRUE(game::CellRocketTurret::processTurn());
    EXPECT_EQ(kindAt(0, 2), 1) << "the upper turret fired at once";
    // The list of struck balls is shared by both turrets. It has to be empty once `processTurn()`
    // returns, or its balls could be counted again with a later strike.
    EXPECT_TRUE(game::CellRocketTurret::hitBalls().empty()) << "handed to the resolver";
    run(0.3);
    settle();
    EXPECT_TRUE(game::CellRocketTurret::liveList().empty());
    for (game::BaseBall* ball : struck) {
        EXPECT_FALSE(holdsBall(ball));
        ball->release();
    }
}

TEST_F(TurretTest, a_rocket_that_only_knocks_a_hit_point_off_a_chest_lets_the_board_settle)
{
    // Column 4 above the turret: two blocked cells, then a chest of five hit points.
    Rows tiles = boardtest::plainTiles(6, 5);
    tiles[0][4] = 6;
    tiles[1][4] = 6;
    tiles[3][4] = 27;
    boardtest::LevelSetup setup = obstacleLevel(tiles);
    // `crysMap` is indexed row first, then column, like the tiles. Code 17 puts the chest at
    // column 4, row 2, directly above the turret.
    setup.crysMap[2][4] = 17;
    start(setup);
    auto* chest = dynamic_cast<game::ChestBall*>(ballAt(4, 2));
    ASSERT_NE(chest, nullptr);
    chest->retain();
    // The rocket takes one hit point, 5 to 4, so the chest stays on the board. No ball is removed
    // in this column, and the board still has to finish its turn and become ready.
    turretAt(4, 3)->hit();
    EXPECT_TRUE(game::CellRocketTurret::processTurn());
    run(0.3);
    settle();
    EXPECT_EQ(chest->getHitPoints(), 4);
    EXPECT_TRUE(holdsBall(chest));
    // Firing turns the turret's cell plain and leaves it empty, so the chest drops from row 2 to
    // row 3. Comparing pointers shows that it is the same chest and not a new one.
    EXPECT_EQ(ballAt(4, 3), chest) << "it fell into the turret's cell";
    EXPECT_TRUE(game::FieldMechanics::isBoardReady()) << "the board takes the next swap";
    chest->release();
}

TEST_F(TurretTest, a_turret_armed_during_a_move_fires_before_the_per_move_steps_which_still_run_once)
{
    Rows tiles = boardtest::plainTiles(6, 5);
    tiles[0][0] = 11;
    tiles[3][4] = 27;
    start(obstacleLevel(tiles));
    // The turret is armed before the swap and not fired here. The end of the move's turn has to
    // find it and fire it.
    turretAt(4, 3)->hit();
    swap(2, 5, 3, 5);
    run(0.5);
    settle();
    EXPECT_EQ(kindAt(4, 3), 1);
    EXPECT_TRUE(game::CellRocketTurret::liveList().empty());
    // The level starts with one ice cell, and one spread makes it two. If the per-move steps ran
    // again on the second pass, another spread would push the count above two.
    int frozen = 0;
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) frozen += cell->getKind() == 11 ? 1 : 0;
    }
    EXPECT_EQ(frozen, 2) << "one freeze spread for the move, though the end of turn ran twice";
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
}

TEST_F(TurretTest, the_periodic_strike_on_a_turret_leaves_a_plain_cell_and_no_turret)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[1][1] = 27;
    start(obstacleLevel(tiles));
    // The order matters: the strike is armed first, then a move is noted, and only then is the
    // turn step asked to act. The turret's cell has to be plain as soon as that step returns.
    game::armSwirl(true, 1, 100);
    game::noteSwirlMove();
    EXPECT_TRUE(game::onSwirlTurn());
    EXPECT_EQ(kindAt(1, 1), 1);
    EXPECT_TRUE(game::CellRocketTurret::liveList().empty());
    run(1.5);
    settle();
}

TEST_F(TurretTest, a_struck_ball_stays_valid_after_leaving_the_board_until_the_list_lets_go)
{
    start(boardtest::movePuzzle());
    game::BaseBall* ball = ballAt(1, 1);
    // The colour is noted while the board still holds the ball. Reading it again later through the
    // list shows that the object is still alive.
    const int colour = ball->getColour();
    {
        game::StruckBalls struck;
        game::hitCellByProjectile(field()->getCell(1, 1), struck, 0);
        field()->getCell(1, 1)->removeBall();  // the board lets go of it
        // Clearing the pool drops references that were only waiting to be released. After this and
        // `removeBall()`, the struck list's own reference is what keeps the ball alive.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(struck.size(), 1u);
        EXPECT_EQ(struck.list().front()->getColour(), colour);
        // `take()` moves the balls out, so the list is empty while the result still holds one.
        // Both go out of scope before the pool is cleared again, where one release too many would
        // show.
        const auto handed = struck.take();
        EXPECT_TRUE(struck.empty());
        EXPECT_EQ(handed->size(), 1u);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();  // released once, never twice
}

struct HitCase {
    const char* name;
    int kind;    // the kind the struck cell takes first
    int code;    // the ball put on it; 0 for none
    // Points the projectile brings. With 0 the obstacle scores its own value, such as 20 for ice
    // or 1000 for a spider; a given value replaces that, so the same spider scores 60 when 60 is
    // passed.
    long long points;
    // The change in score at the first strike. It covers what stood on the cell; the collected
    // ball carries its points as an override instead.
    long long scored;
    int kindAfter;
    bool collected;
};

class ProjectileHits : public TurretTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ProjectileHits, a_projectile_clears_what_stands_on_the_cell_scores_it_and_collects_the_ball_once)
{
    const HitCase& c = GetParam();
    start(boardtest::movePuzzle());
    game::BubbleCell* cell = field()->getCell(1, 1);
    // The cell is emptied first, then given its kind, and the ball comes last, so each case starts
    // from exactly the kind and ball it names. With code 0 the cell stays empty and nothing can be
    // collected.
    cell->removeBall();
    cell->setKind(c.kind);
    if (c.code != 0) field()->placeBall(game::createBallByCode(c.code), 1, 1);
    game::BaseBall* ball = cell->getBallRaw();
    const long long before = score();
    game::StruckBalls struck;
    game::hitCellByProjectile(cell, struck, c.points);
    EXPECT_EQ(score() - before, c.scored);
    EXPECT_EQ(cell->getKind(), c.kindAfter);
    EXPECT_EQ(struck.contains(ball), c.collected);
    if (c.collected) EXPECT_EQ(ball->getScoreOverride(), c.points);
    // The second strike meets a cell that has already been cleared. Only the list's size is
    // checked, so this step is about the ball not being added twice, not about the score.
    game::hitCellByProjectile(cell, struck, c.points);
    EXPECT_EQ(struck.size(), c.collected ? 1u : 0u) << "a ball struck twice is collected once";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProjectileHits,
    ::testing::Values(HitCase{"ice_scores_20_and_melts", 11, 0, 0, 20, 1, false},
                      HitCase{"a_blocked_cell_takes_given_points", 6, 0, 60, 60, 1, false},
                      HitCase{"a_two_layer_floor_scores_2000", 4, 3, 0, 2000, 1, true},
                      HitCase{"a_coloured_background_turns_plain_without_score", 2, 3, 0, 0, 1, true},
                      HitCase{"a_reflector_floor_turns_plain_without_score", 12, 3, 0, 0, 1, true},
                      HitCase{"a_portal_keeps_its_kind", 32, 3, 0, 0, 32, true},
                      HitCase{"a_covered_ball_is_uncovered_and_collected", 21, 3, 60, 60, 1, true},
                      HitCase{"a_spider_dies_for_1000", 24, 0, 0, 1000, 1, false},
                      // A fish scores what it floats over the spider, as over any other cell.
                      HitCase{"a_spider_dies_for_the_given_points", 24, 0, 60, 60, 1, false},
                      HitCase{"an_ingredient_is_never_collected", 1, 8, 0, 0, 1, false}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

struct GoalHitCase {
    const char* name;
    int kind;          // the struck cell's kind
    int code;          // the ball on it; 0 for none
    const char* goal;  // the obstacle the collect level asks for
    // The default lets the cases without a hidden kind leave this field out of their braces.
    int under = 0;     // the kind the cell had before it took `kind` (ice keeps it); 0 for none
};

class ProjectileGoalHits : public TurretTest, public ::testing::WithParamInterface<GoalHitCase> {};

TEST_P(ProjectileGoalHits, an_obstacle_a_projectile_takes_off_counts_once_for_the_collect_goal)
{
    const GoalHitCase& c = GetParam();
    boardtest::LevelSetup setup = boardtest::movePuzzle();
    setup.type = "collect";
    // The text starts with a comma because it continues the level's list of settings. A total of
    // 10 stays out of reach, so a second count would be visible as 2/10.
    setup.extra = std::string(",\"collectionModeBlocksType\":\"") + c.goal + "\",\"collectionModeBlocksTotal\":\"10\"";
    start(setup);
    game::BubbleCell* cell = field()->getCell(1, 1);
    cell->removeBall();
    // The hidden kind has to be set first, because ice remembers the kind it covers at the moment
    // it is set. For jelly under ice the calls are `setKind(3)` and then `setKind(11)`.
    if (c.under != 0) cell->setKind(c.under);
    cell->setKind(c.kind);
    if (c.code != 0) field()->placeBall(game::createBallByCode(c.code), 1, 1);
    game::StruckBalls struck;
    game::hitCellByProjectile(cell, struck, 0);
    // One strike takes the cell down to plain whatever its number of layers, yet the goal moves by
    // one. A double crate counts 1, and jelly under a crate counts 1 on a level that asks for
    // jelly.
    EXPECT_EQ(cell->getKind(), 1);
    EXPECT_EQ(game::getSideGoalText(1), "1/10");
    game::hitCellByProjectile(cell, struck, 0);
    EXPECT_EQ(game::getSideGoalText(1), "1/10") << "the plain cell left behind counts no more";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, ProjectileGoalHits,
    ::testing::Values(GoalHitCase{"a_crate", 6, 0, "blocked"}, GoalHitCase{"a_crate_on_jelly", 9, 0, "blocked"},
                      GoalHitCase{"jelly", 3, 3, "back"}, GoalHitCase{"a_rope", 5, 3, "antimove"},
                      GoalHitCase{"ice", 11, 0, "infection"}, GoalHitCase{"a_covered_ball", 21, 3, "antifreez"},
                      GoalHitCase{"an_anti_freeze_generator", 22, 0, "antifreez"},
                      // Every layer the cell loses counts, as when blasts and lines take them one by
                      // one: the jelly under a cover, and a double layer as the single one it leaves.
                      GoalHitCase{"a_double_jelly", 4, 3, "back"}, GoalHitCase{"jelly_under_a_rope", 7, 3, "back"},
                      GoalHitCase{"jelly_under_a_crate", 9, 0, "back"},
                      GoalHitCase{"jelly_under_a_double_crate", 17, 0, "back"},
                      GoalHitCase{"a_double_crate", 16, 0, "blocked"},
                      GoalHitCase{"jelly_under_ice", 11, 0, "back", 3}),
    [](const ::testing::TestParamInfo<GoalHitCase>& info) { return info.param.name; });

}  // namespace turret_test
}  // namespace
