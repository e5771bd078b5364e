// Falls and refills: balls drop along computed paths, slide diagonally past cells that hold
// their balls and enter from the top; the board resolves until nothing matches.

#include "BoardTestSupport.h"

#include "board/BallTrajectory.h"
#include "board/FallSimulation.h"
#include "pieces/BallFactory.h"

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

/// The steps of the trajectory of the ball that stood at (column, row) before the fall.
std::vector<game::TrajectoryItem> stepsOf(game::BaseBall* ball)
{
    // The ball is found by its address, so a test has to take the pointer before the fall. The
    // steps are copied by value, and a later simulation cannot change what the test holds.
    for (game::BallTrajectory* trajectory : game::fallTrajectories()) {
        if (trajectory->getBall() != ball) continue;
        std::vector<game::TrajectoryItem> steps;
        for (const auto& step : trajectory->getSteps()) steps.push_back(*step);
        return steps;
    }
    // A ball that does not move has no trajectory and gives an empty list. Callers check the size
    // before they index the steps.
    return {};
}

TEST_F(BoardTest, a_ball_above_holes_falls_across_them_into_the_empty_cell_in_one_step)
{
    LevelSetup setup;
    setup.type = "puzzle";
    // In column 0 the rows 1 and 2 are holes, and row 3 is a cell whose ball code is 0, so it is
    // empty. The ball at (0, 0) has to cross both holes to reach it.
    setup.tileMap = {{1, 1, 1}, {0, 1, 1}, {0, 1, 1}, {1, 1, 1}};
    setup.crysMap = {{3, 1, 2}, {0, 2, 1}, {0, 1, 2}, {0, 2, 1}};
    start(setup, false);
    game::BaseBall* ball = ballAt(0, 0);
    game::runFallSimulation(field()->getCells(), "puzzle");
    const auto steps = stepsOf(ball);
    // One move and one landing. The move goes straight from row 0 to row 3, as holes are no places
    // to stop at; a step per row would give three moves.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, game::TrajectoryItem::kMove);
    EXPECT_EQ(steps[0].position, game::BubblePosition(0, 3));
    EXPECT_EQ(steps[1].kind, game::TrajectoryItem::kLanding);
    // The simulation only works out the paths. The balls change cells here, so the position checks
    // have to follow this call.
    game::applySimulation(field()->getCells());
    EXPECT_EQ(ballAt(0, 3), ball);
    EXPECT_EQ(ball->getBubblePosition(), game::BubblePosition(0, 3));
}

TEST_F(BoardTest, empty_cells_under_a_blocked_cell_fill_diagonally_and_new_balls_enter_at_the_top)
{
    LevelSetup setup;
    setup.tileMap = {{1, 6, 1}, {1, 1, 1}, {1, 1, 1}};
    setup.crysMap = {{1, 0, 2}, {3, 0, 4}, {5, 0, 1}};
    setup.colours = 6;
    start(setup, false);
    // The tile of kind 6 at (1, 0) closes column 1 from above. With the two cells below it
    // emptied, balls can reach them only from column 0 or 2.
    field()->getCell(1, 1)->removeBall();
    field()->getCell(1, 2)->removeBall();
    game::runFallSimulation(field()->getCells(), "move");
    ASSERT_FALSE(game::fallTrajectories().empty());
    bool slid = false;
    int entered = 0;
    for (game::BallTrajectory* trajectory : game::fallTrajectories()) {
        const auto& steps = trajectory->getSteps();
        entered += steps.front()->kind == game::TrajectoryItem::kEnter ? 1 : 0;
        // This runs before the paths are applied. A step in column 1 by a ball that belongs to
        // another column is therefore a diagonal slide.
        for (const auto& step : steps) slid = slid || (step->position.column == 1 && trajectory->getBall()->getColumn() != 1);
    }
    EXPECT_TRUE(slid) << "the column under the blocked cell is fed from the side";
    EXPECT_GT(entered, 0) << "new balls enter at the top of the open columns";
    game::applySimulation(field()->getCells());
    EXPECT_TRUE(everyFillableCellHoldsABall());
}

TEST_F(BoardTest, balls_keep_step_a_ball_first_moving_in_a_later_pass_waits_that_many_ticks)
{
    LevelSetup setup;
    setup.type = "puzzle";
    // One column of four cells, with balls in rows 0 and 1 and nothing below. Falls are straight
    // here, so the steps can be counted by hand.
    setup.tileMap = boardtest::plainTiles(4, 1);
    setup.crysMap = {{1}, {2}, {0}, {0}};
    start(setup, false);
    game::BaseBall* upper = ballAt(0, 0);
    game::BaseBall* lower = ballAt(0, 1);
    game::runFallSimulation(field()->getCells(), "puzzle");
    // Two trajectories for two balls, so nothing entered from the top in this simulation.
    ASSERT_EQ(game::fallTrajectories().size(), 2u);
    for (game::BallTrajectory* trajectory : game::fallTrajectories()) {
        EXPECT_EQ(trajectory->getStartDelay(), 0);
        // The lower ball goes from row 1 to 2 to 3 and lands; the upper goes from 0 to 1 to 2 and
        // lands. The lower one frees its cell in the same pass in which the upper one wants it, so
        // neither has to wait and both delays are 0.
        EXPECT_EQ(trajectory->getSteps().size(), 3u) << "one step per pass: two moves and a landing";
    }
    // The paths above were not applied, so the real fall starts from the same board. The order of
    // the two balls must be kept: the lower one ends in row 3 and the upper one in row 2.
    game::FieldMechanics::fallAndRefill();
    settle();
    EXPECT_EQ(ballAt(0, 3), lower);
    EXPECT_EQ(ballAt(0, 2), upper);
    EXPECT_EQ(upper->getPosition(), game::BoardGeometry::cellPosition(0, 2));
    EXPECT_FLOAT_EQ(game::BallTrajectory::stepDuration(0.8f), 0.15f);
    // Both durations equal 0.12 divided by the argument: 0.12 / 0.8 = 0.15, and 0.12 / (0.8 +
    // 1.68) = 0.12 / 2.48, which is about 0.0484.
    EXPECT_NEAR(game::BallTrajectory::stepDuration(0.8f + 4 * 0.42f), 0.0484f, 1e-4);
}

TEST_F(BoardTest, a_fall_with_nothing_to_move_leaves_no_trajectory_and_resolves_at_once)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    start(setup);
    game::runFallSimulation(field()->getCells(), "puzzle");
    EXPECT_TRUE(game::fallTrajectories().empty());
    EXPECT_FALSE(game::isFallRunning());
    // There is no run() or settle() after this call on purpose. With no ball to move and no line
    // on the board, the queue must be idle and the board ready as soon as it returns.
    game::FieldMechanics::fallAndRefill();
    EXPECT_TRUE(game::isAnimationQueueIdle());
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
}

TEST_F(BoardTest, a_landing_of_a_ball_without_a_picture_still_ends_its_fall)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(3, 1);
    setup.crysMap = {{1}, {0}, {0}};
    start(setup, false);
    game::BaseBall* ball = ballAt(0, 0);
    // The picture is taken off the scene first and then off the ball. The fall has no node left to
    // animate on landing, yet it must still report its end, or settle() would not see the board
    // come to rest.
    ball->getImage()->removeFromParent();
    ball->setImage(nullptr);
    game::FieldMechanics::fallAndRefill();
    settle();
    EXPECT_EQ(ballAt(0, 2), ball);
}

TEST_F(BoardTest, a_swap_that_clears_balls_settles_with_every_cell_full_and_no_line_left)
{
    LevelSetup setup;
    setup.tileMap = {{0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
    setup.crysMap = {{0, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    int finished = 0;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        game::BoardEventNames::kFinDoStep, [&finished](engine::EventCustom*) {
            // Checked inside the listener, at the moment the turn ends. A check after the swap
            // could not tell whether the event came too early, while balls were still moving.
            EXPECT_TRUE(game::isAnimationQueueIdle());
            ++finished;
        });
    start(setup);
    // Swaps the 1 at (2, 1) with the 2 below it, so the last row starts with 1 1 1 and is cleared.
    swap(2, 1, 2, 2);
    EXPECT_EQ(finished, 1) << "the turn ends once, after the last cascade";
    EXPECT_TRUE(everyFillableCellHoldsABall());
    EXPECT_FALSE(field()->getSuggest()->hasMatchOnBoard());
    EXPECT_EQ(field()->getCell(0, 0)->getBallRaw(), nullptr) << "a hole gets no ball";
    // The listener holds a reference to the local `finished`, so it has to go before the test
    // returns.
    director->getEventDispatcher()->removeEventListener(listener);
}

/// A chest or an ingredient on an anti-move cell, with the cell under it emptied.
struct CarrierCase {
    // Used as the last part of the test's name: unique, and made of letters, digits and
    // underscores only.
    const char* name;
    int tile;       // the anti-move kind the carrier stands on
    int code;       // the carrier
    int kindAfter;  // the kind the cell keeps once the carrier has fallen out
};

class AntiMoveCarriers : public BoardTest, public ::testing::WithParamInterface<CarrierCase> {};

// The carrier breaks the anti-move layer and falls out; the layer is gone from the board as from
// the screen, so the ball that falls in after it can be swapped.
TEST_P(AntiMoveCarriers, a_carrier_breaks_the_anti_move_layer_of_its_cell_on_the_board_too)
{
    const CarrierCase& c = GetParam();
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(4, 3);
    setup.tileMap[1][1] = c.tile;
    setup.crysMap = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {1, 2, 3}};
    start(setup);
    // The cell gives up its ball before the carrier is placed, and the cell below is emptied
    // afterwards so that the carrier has somewhere to fall. The ball from (1, 0) can then follow
    // into (1, 1).
    field()->getCell(1, 1)->removeBall();
    game::BaseBall* carrier = game::createBallByCode(c.code);
    field()->placeBall(carrier, 1, 1);
    field()->getCell(1, 2)->removeBall();
    game::FieldMechanics::fallAndRefill();
    settle();
    EXPECT_EQ(ballAt(1, 2), carrier) << "the carrier fell out";
    // Only the rope is taken off: kind 5 becomes the plain kind 1, while kind 7 becomes 3 and so
    // keeps the jelly that lay under the rope.
    EXPECT_EQ(kindAt(1, 1), c.kindAfter);
    EXPECT_TRUE(field()->getCell(1, 1)->hasMovableBall()) << "the ball that fell in can be swapped";
    // The tag of the layer's node is 1000 + column + row * columns. For cell (1, 1) on a board 3
    // wide that is 1000 + 1 + 3 = 1004.
    const int tag = 1000 + 1 + 1 * 3;
    EXPECT_EQ(field()->getEffectNode()->getChildByTag(tag), nullptr) << "no anti-move layer drawn";
}

INSTANTIATE_TEST_SUITE_P(Carriers, AntiMoveCarriers,
                         ::testing::Values(CarrierCase{"a_chest_on_a_rope", 5, 17, 1},
                                           CarrierCase{"an_ingredient_on_a_rope_over_jelly", 7, 8, 3}),
                         [](const ::testing::TestParamInfo<CarrierCase>& info) { return info.param.name; });

}  // namespace
