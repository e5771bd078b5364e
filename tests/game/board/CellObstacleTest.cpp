// Snowflakes, medallions and death cells on small hand-written boards: what each does at the end
// of a move (or when hit), their place among the blocking steps, their removal, and the undo;
// and what a projectile does to them and to a big rune.

#include "BoardTestSupport.h"

#include "board/BoardEffects.h"
#include "board/LevelEnd.h"
#include "board/PeriodicStrike.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellBoosters.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellSnowflake.h"
#include "pieces/ObstacleHooks.h"
#include "pieces/ProjectileHits.h"

#include <set>

namespace {
namespace cell_obstacle_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;
using game::CellBigRune;
using game::CellDeath;
using game::CellMedallion;
using game::CellSnowflake;

// Keeps the start and end point of each beam in call order and drops the first argument, so a test
// can compare beams by index.
struct BeamRecorder : game::BoardEffects {
    std::vector<std::pair<engine::Vec2, engine::Vec2>> beams;
    void lightning(std::int32_t, float fromX, float fromY, float toX, float toY) override
    {
        beams.emplace_back(engine::Vec2(fromX, fromY), engine::Vec2(toX, toY));
    }
};

/// A cell kind at a position.
struct KindAt {
    int kind;
    int column;
    int row;
};

/// A plain puzzle of `rows` x `columns` with the given cells set to their kinds.
LevelSetup levelWith(const std::vector<KindAt>& cells, int rows = 6, int columns = 5)
{
    Rows tiles = boardtest::plainTiles(rows, columns);
    // The map is indexed row first while KindAt lists the column first: {kSnowflake, 0, 5} sets
    // tiles[5][0], the left cell of row 5. Nothing checks the position, so a cell must lie inside
    // `rows` x `columns`; with the defaults that is column 0 to 4 and row 0 to 5.
    for (const KindAt& k : cells) tiles[static_cast<std::size_t>(k.row)][static_cast<std::size_t>(k.column)] = k.kind;
    return boardtest::obstacleLevel(tiles);
}

constexpr int kDeath = CellDeath::kCellKind;
constexpr int kMedallion = CellMedallion::kCellKind;
constexpr int kSnowflake = CellSnowflake::kCellKind;

class CellObstacleTest : public BoardTest {
protected:
    // The recorder a test installs is a local of the test body and is already destroyed when this
    // runs. The pointer to it is therefore dropped before the base class takes the board down, or
    // an effect played on the way out would reach a dead object.
    void TearDown() override
    {
        game::BoardEffects::install(nullptr);
        BoardTest::TearDown();
    }

    /// Cells holding a visible ball of one of `colours` that a freeze may cover.
    int countFreezeTargetsOf(const std::set<int>& colours) const
    {
        int count = 0;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const game::BaseBall* ball = cell->getBall();
                // All three conditions must hold: a ball is showing, its colour is in the set, and
                // the cell accepts a freeze. A cell that is already covered or is still a
                // snowflake drops out here, which is why the count reaches 0 after a complete
                // freeze.
                count += ball != nullptr && colours.count(ball->getColour()) != 0 && cell->isFreezeTarget() ? 1 : 0;
            }
        }
        return count;
    }

    // Takes a board down in the middle of a test. Removing it from the root gives up the scene's
    // hold on it, and clearing the autorelease pool carries out the releases still pending, so the
    // next start() in the same test does not meet leftovers of this board.
    void closeBoard(game::BubbleMain* main)
    {
        root->removeChild(main);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(CellObstacleTest, a_destroyed_ball_on_a_snowflake_hides_every_fitting_ball_of_its_colour_at_the_moves_end)
{
    // (4, 0) is a clear-goal floor: its ball of the same colour stays visible.
    start(levelWith({{kSnowflake, 0, 5}, {3, 4, 0}}));
    ASSERT_EQ(CellSnowflake::liveList().size(), 1u);
    // The colour is read before the swap, because the swap destroys this ball and the snowflake
    // freezes by the colour it had.
    const int colour = ballAt(0, 5)->getColour();
    ASSERT_EQ(ballAt(4, 0)->getColour(), colour);
    swap(2, 5, 3, 5);  // a line over the snowflake's ball
    EXPECT_TRUE(CellSnowflake::liveList().empty());
    EXPECT_EQ(kindAt(0, 5), 1) << "the snowflake's cell became plain";
    EXPECT_EQ(field()->getCell(0, 5)->obstacle, nullptr);
    EXPECT_GT(countCells(21), 0);
    // The snowflake's own cell was no freeze target when the colour froze.
    field()->getCell(0, 5)->removeBall();
    EXPECT_EQ(countFreezeTargetsOf({colour}), 0) << "no fitting ball of the colour is left visible";
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            // A covered cell does not show its ball, so the raw getter is used to look under the
            // cover. Each frozen cell must hold the snowflake's colour, which proves that no other
            // ball was covered by mistake.
            if (cell->getKind() == 21) EXPECT_EQ(cell->getBallRaw()->getColour(), colour);
        }
    }
    EXPECT_EQ(kindAt(4, 0), 3);
}

TEST_F(CellObstacleTest, triggered_snowflakes_all_act_in_one_step_and_freeze_each_colour_once)
{
    struct Case {
        const char* name;
        std::vector<int> colours;  // of the two destroyed balls; 0: the ball left no colour
    };
    const Case cases[] = {
        {"two of one colour", {2, 2}},
        {"two colours side by side", {2, 4}},
        {"no colour left", {0, 0}},
    };
    // Each case needs an untouched board, so the loop starts one per case and closes it at the end
    // of the round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::BubbleMain* main = start(levelWith({{kSnowflake, 1, 1}, {kSnowflake, 2, 1}}), false);
        std::set<int> frozen;
        for (std::size_t i = 0; i < 2; ++i) {
            // The index picks the snowflake: i = 0 gives cell (1, 1) and i = 1 gives cell (2, 1),
            // matching the two cells of the level above.
            game::BubbleCell* cell = field()->getCell(static_cast<int>(i) + 1, 1);
            if (c.colours[i] == 0) {
                // With the ball gone before the hit, the snowflake is triggered without a colour
                // to take. It must still act and disappear, but cover nothing.
                cell->removeBall();
            } else {
                cell->getBallRaw()->setColour(c.colours[i]);
                frozen.insert(c.colours[i]);
            }
            // The hit has to come before the ball is removed, since the snowflake takes its colour
            // from the ball standing on it at that moment.
            CellSnowflake::hitCell(cell);
            cell->removeBall();  // the destroyed ball leaves its cell
        }
        // Counted after both balls have left and before the step runs, so it is exactly the number
        // of cells that should turn to kind 21. For {2, 2} the set holds 2 once and each ball is
        // counted once; for {0, 0} the set is empty and 0 cells are expected, although processTurn
        // still reports that it acted.
        const int expected = countFreezeTargetsOf(frozen);
        EXPECT_TRUE(CellSnowflake::processTurn(field()->getCells()));
        EXPECT_EQ(countCells(21), expected);
        EXPECT_EQ(countFreezeTargetsOf(frozen), 0);
        EXPECT_TRUE(CellSnowflake::liveList().empty());
        EXPECT_EQ(countCells(CellSnowflake::kCellKind), 0);
        // A second run right away must return false. The end of turn relies on that answer to move
        // on, and a lasting true would keep it at this step.
        EXPECT_FALSE(CellSnowflake::processTurn(field()->getCells())) << "nothing is left to act";
        settle();
        closeBoard(main);
    }
}

TEST_F(CellObstacleTest, a_triggered_medallion_strips_every_special_under_fading_runes_then_the_board_refills)
{
    start(levelWith({{kMedallion, 0, 5}}));
    // Three specials are spread over the board, away from the medallion in the lower left corner:
    // two of kind 1 and a cube of kind 4. Each accounts for one of the three fading runes expected
    // below.
    ballAt(3, 0)->setSpecialKind(1, false);
    ballAt(4, 0)->setSpecialKind(1, false);
    ballAt(4, 2)->setSpecialKind(4, false);
    swap(2, 5, 3, 5);  // a line over the medallion's ball

    EXPECT_EQ(CellMedallion::pendingCells().size(), 3u) << "three runes fade";
    EXPECT_EQ(countKind(1) + countKind(4), 0) << "the specials are plain balls";
    // A cube has no plain colour of its own, so stripping it must also give it one, or the ball
    // could not take part in matches afterwards.
    EXPECT_TRUE(game::BallColour::isPlain(ballAt(4, 2)->getColour())) << "the cube took a colour";
    EXPECT_TRUE(CellMedallion::liveList().empty());
    EXPECT_EQ(kindAt(2, 3), 1);
    EXPECT_FALSE(game::FieldMechanics::isBoardReady()) << "the board waits for the runes";
    // The cells stay pending while their runes fade. Time has to pass first; the board then
    // becomes free to fall and refill, and settle() can wait for it to come to rest.
    run(1.2);
    settle();
    EXPECT_TRUE(CellMedallion::pendingCells().empty());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady()) << "the fall and refill has run";
}

TEST_F(CellObstacleTest, only_the_first_triggered_medallion_acts_and_one_without_specials_stays_untriggered)
{
    start(levelWith({{kMedallion, 1, 1}, {kMedallion, 3, 2}}), false);
    // This is the one special on the board. The first medallion uses it up, which sets up the
    // later check that the second finds nothing to strip.
    ballAt(0, 0)->setSpecialKind(2, false);
    for (CellMedallion* medallion : CellMedallion::liveList()) medallion->activate();
    // Taken before the step runs, because the acting medallion leaves the list and the second one
    // then moves from index 1 to index 0.
    CellMedallion* second = CellMedallion::liveList().at(1);
    EXPECT_TRUE(CellMedallion::processTurn(field()->getCells()));
    ASSERT_EQ(CellMedallion::liveList().size(), 1u);
    EXPECT_EQ(CellMedallion::liveList().at(0), second);
    EXPECT_FALSE(second->isTriggered()) << "the second trigger of the move is dropped";
    // Triggered again with no special left on the board. The step answers false, so the end of
    // turn is not held up, and the medallion stays in its cell with its trigger cleared, ready for
    // a later move.
    second->activate();
    EXPECT_FALSE(CellMedallion::processTurn(field()->getCells())) << "nothing left to strip";
    EXPECT_EQ(CellMedallion::liveList().size(), 1u);
    EXPECT_FALSE(second->isTriggered());
    EXPECT_EQ(kindAt(3, 2), CellMedallion::kCellKind);
    run(1.2);
    settle();
}

TEST_F(CellObstacleTest, a_death_cell_loses_one_point_per_pass_and_its_third_ends_the_level_with_lightning)
{
    BeamRecorder beams;
    // Installed before the level starts, so it is in place whenever the third point is lost.
    game::BoardEffects::install(&beams);
    start(levelWith({{kDeath, 1, 2}}));
    CellDeath* death = CellDeath::liveList().at(0);
    game::BubbleCell* cell = field()->getCell(1, 2);
    const std::string frames[] = {"embedback_death2.png", "embedback_death3.png"};
    for (int pass = 0; pass < 2; ++pass) {
        // Opens a new pass. A death cell is marked once it is hit and ignores further hits until
        // the marks are reset, so without this line the second round would take no point.
        CellDeath::resetPassMarks();
        CellDeath::hitCell(cell);
        CellDeath::hitCell(cell);  // a second combination of the same pass
        // Two hits in one pass cost a single point: 3 becomes 2 in pass 0 and 1 in pass 1. The
        // picture follows the points, with death2 for two left and death3 for one left.
        EXPECT_EQ(death->getHitPoints(), 2 - pass);
        EXPECT_EQ(death->getImageFrame(), frames[pass]);
    }
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    CellDeath::resetPassMarks();
    CellDeath::hitCell(cell);
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathObstacle);
    // Cells are 66 wide and high, and y grows upwards while rows count downwards. Row 0 therefore
    // has the y of `last`, and the cell (1, 2) starts its beams at x = 66 and y = last - 132.
    const float last = 66.0f * static_cast<float>(game::BoardGeometry::lastRow());
    const engine::Vec2 from(66.0f, last - 2 * 66.0f);
    // The order matters, as beams are compared by index: top left, bottom right, top right, bottom
    // left. The right column of the five is number 4, so its x is 4 * 66 = 264.
    const std::vector<engine::Vec2> corners = {{0.0f, last}, {4 * 66.0f, 0.0f}, {4 * 66.0f, last}, {0.0f, 0.0f}};
    // Stops the test on a wrong count, since the loop below reads four entries by index.
    ASSERT_EQ(beams.beams.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(beams.beams[i].first, from);
        EXPECT_EQ(beams.beams[i].second, corners[i]) << "beam " << i;
    }
}

TEST_F(CellObstacleTest, a_line_through_a_death_cell_costs_a_point_and_hits_after_the_levels_end_do_not)
{
    start(levelWith({{kDeath, 0, 5}}));
    swap(2, 5, 3, 5);  // 5 5 5 in the last row, over the death cell
    ASSERT_EQ(CellDeath::liveList().size(), 1u);
    CellDeath* death = CellDeath::liveList().at(0);
    EXPECT_EQ(death->getHitPoints(), 2);
    game::decideLevelEnd(game::LevelEndReason::kMovesUsedUp);
    // Without a new pass the next hit would be ignored because of the mark left by the line.
    // Resetting the marks makes the decided end the only reason why the points stay at 2.
    CellDeath::resetPassMarks();
    CellDeath::hitCell(field()->getCell(0, 5));
    EXPECT_EQ(death->getHitPoints(), 2) << "the level's end is decided";
}

TEST_F(CellObstacleTest, an_undo_after_a_death_cell_struck_brings_it_back_a_point_from_the_end_and_the_level_goes_on)
{
    game::BubbleMain* main = start(levelWith({{kDeath, 0, 5}}));
    game::BubbleCell* cell = field()->getCell(0, 5);
    // Two passes take the cell from 3 points to 1, so the next line over it is the fatal one.
    for (int pass = 0; pass < 2; ++pass) {
        CellDeath::resetPassMarks();
        CellDeath::hitCell(cell);
    }
    // The board is written down before the fatal move and compared after the undo, which covers
    // the cells and balls together.
    const std::string before = board();
    auto strike = [this] {  // 5 5 5 in the last row, over the death cell; the board stops
        game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(2, 5));
        game::ToolBallSwapper::getInstance()->onBallClick(ballAt(3, 5));
        run(1.0);
    };
    strike();
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathObstacle);
    ASSERT_TRUE(main->turnBack());
    run(2.0);
    settle();
    EXPECT_EQ(board(), before);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    ASSERT_EQ(CellDeath::liveList().size(), 1u);
    // The undo returns the points of before the move, 3 - 2 = 1, and not a fresh cell with 3. The
    // picture has to match that one point as well.
    EXPECT_EQ(CellDeath::liveList().at(0)->getHitPoints(), 1);
    EXPECT_EQ(CellDeath::liveList().at(0)->getImageFrame(), "embedback_death3.png");
    // The same swap works again because the undo restored the same balls. It must end the level a
    // second time, so the earlier end left nothing behind that blocks a new decision; the dialog
    // count of 2 is one per strike.
    strike();
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathObstacle);
    EXPECT_EQ(screens.gameOverDialogs, 2);
}

TEST_F(CellObstacleTest, the_periodic_strike_removes_death_cells_medallions_and_snowflakes_through_their_removal)
{
    start(levelWith({{kDeath, 1, 1}, {kMedallion, 2, 1}, {kSnowflake, 1, 2}}, 4, 4));
    game::armSwirl(true, 1, 100);
    // The strike counts moves, so one is noted before the turn is offered to it. onSwirlTurn then
    // answers true because it struck.
    game::noteSwirlMove();
    EXPECT_TRUE(game::onSwirlTurn());
    EXPECT_TRUE(CellDeath::liveList().empty());
    EXPECT_TRUE(CellMedallion::liveList().empty());
    EXPECT_TRUE(CellSnowflake::liveList().empty());
    // Being off the live list is not enough: the cell must also have let go of its obstacle, or it
    // would point to an object that is no longer in play.
    for (const auto& [c, r] : {std::pair<int, int>{1, 1}, {2, 1}, {1, 2}}) {
        EXPECT_EQ(field()->getCell(c, r)->obstacle, nullptr);
    }
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished()) << "a removed death cell ends nothing";
    run(1.5);
    settle();
}

TEST_F(CellObstacleTest, cells_turned_into_death_or_medallion_cells_in_play_get_their_object_but_snowflakes_do_not)
{
    start(levelWith({}), false);
    // The level starts without obstacles, so whatever the live lists hold afterwards was made by
    // these setKind calls. Snowflake objects come with the building of the level instead, and a
    // cell that gets the kind later stays without one.
    field()->getCell(0, 0)->setKind(CellDeath::kCellKind);
    field()->getCell(1, 0)->setKind(CellMedallion::kCellKind);
    field()->getCell(2, 0)->setKind(CellSnowflake::kCellKind);
    ASSERT_EQ(CellDeath::liveList().size(), 1u);
    EXPECT_EQ(CellDeath::liveList().at(0)->getCell(), field()->getCell(0, 0));
    ASSERT_EQ(CellMedallion::liveList().size(), 1u);
    // The link is tested from both ends: the death object must know its cell, and the medallion's
    // cell must know its object.
    EXPECT_EQ(field()->getCell(1, 0)->obstacle, CellMedallion::liveList().at(0));
    EXPECT_TRUE(CellSnowflake::liveList().empty());
}

TEST_F(CellObstacleTest, a_triggered_blocking_step_stops_the_end_of_turn_and_the_next_run_reaches_the_next_step)
{
    start(levelWith({{kSnowflake, 1, 1}, {kMedallion, 3, 3}}), false);
    // Gives the medallion something to strip. Without a special it would lose its trigger without
    // acting, and the second run below would return false.
    ballAt(0, 0)->setSpecialKind(1, false);
    CellSnowflake::hitCell(field()->getCell(1, 1));
    CellMedallion::liveList().at(0)->activate();
    game::ObstacleHooks& hooks = game::obstacleHooks();
    // A run ends at the first step that acts. Snowflakes come before medallions, so this run uses
    // up the snowflake and leaves the medallion triggered for the run after it.
    ASSERT_TRUE(hooks.processBlockingTurn());
    EXPECT_TRUE(CellSnowflake::liveList().empty()) << "the snowflakes acted";
    EXPECT_TRUE(CellMedallion::liveList().at(0)->isTriggered()) << "the medallions wait for the next run";
    ASSERT_TRUE(hooks.processBlockingTurn());
    EXPECT_TRUE(CellMedallion::liveList().empty());
    run(1.2);
    settle();
    EXPECT_FALSE(hooks.processBlockingTurn()) << "nothing is left triggered";
}

TEST_F(CellObstacleTest, undo_binds_saved_death_cells_medallions_and_snowflakes_to_the_rebuilt_cells)
{
    start(levelWith({{kDeath, 0, 0}, {kMedallion, 3, 0}, {kSnowflake, 4, 1}}));
    // Hit before the move, so the saved state holds 2 points. That tells a restored cell from a
    // newly made one, which would have 3.
    CellDeath::hitCell(field()->getCell(0, 0));
    swap(2, 5, 3, 5);
    ASSERT_EQ(game::GGame::getInstance()->movesUsed, 1);
    // All three are removed after the move was saved, so the undo cannot simply keep the live
    // objects. It has to bring them back and tie them to the cells it rebuilds.
    CellDeath::liveList().at(0)->remove();
    CellMedallion::liveList().at(0)->remove();
    CellSnowflake::liveList().at(0)->remove();
    ASSERT_TRUE(game::BoosterTurnBack::apply(nullptr, false));
    settle();
    ASSERT_EQ(CellDeath::liveList().size(), 1u);
    CellDeath* death = CellDeath::liveList().at(0);
    EXPECT_EQ(death->getHitPoints(), 2) << "the hit points of before the move";
    EXPECT_EQ(death->getImageFrame(), "embedback_death2.png");
    EXPECT_EQ(field()->getCell(0, 0)->obstacle, death);
    ASSERT_EQ(CellMedallion::liveList().size(), 1u);
    EXPECT_EQ(CellMedallion::liveList().at(0)->getCell(), field()->getCell(3, 0));
    EXPECT_EQ(kindAt(3, 0), CellMedallion::kCellKind);
    ASSERT_EQ(CellSnowflake::liveList().size(), 1u);
    EXPECT_EQ(field()->getCell(4, 1)->obstacle, CellSnowflake::liveList().at(0));
    // The links could look right while the object is dead to the game, so the restored snowflake
    // is also hit through its cell.
    CellSnowflake::hitCell(field()->getCell(4, 1));
    EXPECT_TRUE(CellSnowflake::liveList().at(0)->isTriggered()) << "the restored snowflake reacts to hits";
}

struct ProjectileCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int kind;  // the obstacle standing on (2, 2); a big rune covers (1, 1) to (2, 2)
    // Passed to the projectile hit. With 0 the obstacle scores its own value, such as 100 for a
    // death cell; another number replaces it, so 60 on a rune scores 60.
    long long points;
    long long scored;
    // A plain function pointer, which a lambda without captures converts to. It reads the live
    // list of the case's own kind at the time of the call, so the same case serves before and
    // after the hit.
    std::size_t (*obstaclesLeft)();
};

class ProjectileOnObstacle : public CellObstacleTest, public ::testing::WithParamInterface<ProjectileCase> {};

TEST_P(ProjectileOnObstacle, a_projectile_takes_the_obstacle_off_without_its_effect_scores_and_collects_the_cells_ball)
{
    const ProjectileCase& c = GetParam();
    const bool rune = c.kind == CellBigRune::kCellKind;
    // A rune is not a tile kind of the map but a code in the ball map, so its level starts with
    // plain tiles and gets the code at (1, 1). The other obstacles are set directly on (2, 2).
    LevelSetup setup = levelWith(rune ? std::vector<KindAt>{} : std::vector<KindAt>{{c.kind, 2, 2}});
    if (rune) setup.crysMap[1][1] = CellBigRune::kMapCode;
    start(setup, false);
    ballAt(0, 0)->setSpecialKind(1, false);  // something a medallion could strip
    game::BubbleCell* cell = field()->getCell(2, 2);
    // For the rune this cell is the corner opposite its map code, so the check also shows that a
    // rune gives its kind to the cells it covers.
    ASSERT_EQ(cell->getKind(), c.kind);
    ASSERT_EQ(c.obstaclesLeft(), 1u);
    // A medallion or snowflake here is triggered first: the projectile still skips its effect.
    CellMedallion::activateCell(cell);
    // Both trigger calls run for all kinds, so they must leave an obstacle of another kind as it
    // is.
    CellSnowflake::hitCell(cell);
    // Read after the triggers, so the difference below holds only what the projectile scored.
    const long long before = game::GGame::getInstance()->getScore();

    game::StruckBalls struck;
    game::hitCellByProjectile(cell, struck, c.points);
    EXPECT_EQ(game::GGame::getInstance()->getScore() - before, c.scored);
    EXPECT_EQ(cell->getKind(), 1);
    EXPECT_EQ(cell->obstacle, nullptr);
    EXPECT_EQ(c.obstaclesLeft(), 0u);
    // A rune gives its cells back as they were under it, without balls until the refill.
    game::BaseBall* ball = cell->getBall();
    EXPECT_EQ(ball == nullptr, rune);
    EXPECT_EQ(struck.size(), ball != nullptr ? 1u : 0u) << "the ball the cell shows now is collected";
    if (ball != nullptr) EXPECT_TRUE(struck.contains(ball));
    // The trigger has to go with the obstacle. No step may act now, and the special at (0, 0) must
    // still be there, which a medallion's effect would have stripped.
    EXPECT_FALSE(game::obstacleHooks().processBlockingTurn()) << "nothing acts at the move's end";
    EXPECT_EQ(ballAt(0, 0)->getSpecialKind(), 1);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished()) << "a removed death cell ends nothing";
    run(1.2);  // a broken rune fades
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProjectileOnObstacle,
    ::testing::Values(
        ProjectileCase{"a_big_rune_breaks_at_once", CellBigRune::kCellKind, 0, CellBigRune::kHitScore,
                       [] { return CellBigRune::liveList().size(); }},
        ProjectileCase{"a_big_rune_breaks_for_the_given_points", CellBigRune::kCellKind, 60, 60,
                       [] { return CellBigRune::liveList().size(); }},
        ProjectileCase{"a_death_cell_goes_for_100", kDeath, 0, 100, [] { return CellDeath::liveList().size(); }},
        ProjectileCase{"a_medallion_goes_for_the_given_points", kMedallion, 250, 250,
                       [] { return CellMedallion::liveList().size(); }},
        ProjectileCase{"a_snowflake_goes_for_100", kSnowflake, 0, 100, [] { return CellSnowflake::liveList().size(); }}),
    [](const ::testing::TestParamInfo<ProjectileCase>& info) { return info.param.name; });

}  // namespace cell_obstacle_test
}  // namespace
