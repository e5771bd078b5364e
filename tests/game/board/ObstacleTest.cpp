// The obstacles' end-of-move steps: the freeze spread and the generators, bushes and spiders,
// each on a small hand-written board, and the fixed order of the steps.

#include "BoardTestSupport.h"

#include "board/EndOfMoveSteps.h"
#include "board/FreezeSpread.h"
#include "board/PeriodicStrike.h"
#include "pieces/BallFactory.h"
#include "pieces/CellBush.h"
#include "pieces/CellSpider.h"
#include "pieces/FreezeGenerators.h"

namespace {
namespace obstacle_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::obstacleLevel;
using boardtest::Rows;

class ObstacleTest : public BoardTest {};

TEST_F(ObstacleTest, ice_spreads_to_a_plain_neighbour_before_background_cells_and_one_cell_per_move)
{
    // The ice at (2, 2) has kind 4 above, 3 to the left, 3 below and a plain cell to the right,
    // which leaves (3, 2) as the one expected choice.
    start(obstacleLevel({{1, 1, 1, 1, 1}, {1, 1, 4, 1, 1}, {1, 3, 11, 1, 6}, {1, 1, 3, 1, 1}, {1, 1, 1, 1, 1}}));  // playing: the level is not over
    game::armFreezeSpread(true);
    game::spreadFreeze();
    EXPECT_EQ(kindAt(3, 2), 11) << "the only plain neighbour freezes";
    EXPECT_EQ(field()->getCell(3, 2)->getBallRaw(), nullptr) << "ice takes the ball";
    // One spread uses up the arming, so the second call below leaves the count at 2: the first ice
    // and the new one.
    EXPECT_FALSE(game::isFreezeSpreadArmed());
    game::spreadFreeze();
    EXPECT_EQ(countCells(11), 2) << "a disarmed spread does nothing";
}

TEST_F(ObstacleTest, ice_without_a_fit_neighbour_spreads_nowhere_and_still_disarms)
{
    // The four cells around the ice at (1, 1) are all kind 6. The plain cells in the last column
    // and last row are two steps away or diagonal to nothing frozen, so they are out of reach.
    start(obstacleLevel({{6, 6, 6, 1}, {6, 11, 6, 1}, {6, 6, 6, 1}, {1, 1, 1, 1}}));  // playing: the level is not over
    game::armFreezeSpread(true);
    game::spreadFreeze();
    EXPECT_EQ(countCells(11), 1);
    // The arming is used up even when nothing froze, so it can't carry over into a later move.
    EXPECT_FALSE(game::isFreezeSpreadArmed());
}

TEST_F(ObstacleTest, a_lone_freeze_generator_freezes_a_neighbour_on_every_third_try)
{
    start(obstacleLevel({{1, 1, 1, 1}, {1, 19, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}), false);
    const game::CellGrid& grid = field()->getCells();
    // This entry point needs no arming; it counts the tries itself and acts on the third.
    game::spreadFreezeOnce(grid);
    game::spreadFreezeOnce(grid);
    EXPECT_EQ(countCells(11), 0) << "the first two tries wait";
    game::spreadFreezeOnce(grid);
    ASSERT_EQ(countCells(11), 1);
    // Which of the four side neighbours freezes is left open, so any of them is accepted, but
    // diagonal cells are not.
    const bool nextToGenerator = kindAt(1, 0) == 11 || kindAt(0, 1) == 11 || kindAt(2, 1) == 11 || kindAt(1, 2) == 11;
    EXPECT_TRUE(nextToGenerator);
    // The new ice is no generator, so the search from the far corner must still end at (1, 1).
    EXPECT_EQ(game::findNearestFreezeGenerator(grid, field()->getCell(3, 3)), field()->getCell(1, 1));
}

TEST_F(ObstacleTest, an_antifreeze_generator_covers_one_cell_of_its_block_unless_a_hit_next_to_it)
{
    start(obstacleLevel({{22, 1, 1, 1, 1}, {1, 1, 1, 1, 22}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}));  // playing: the level is not over
    const game::CellGrid& grid = field()->getCells();
    // Without arming, the call leaves the board unchanged although both generators have plain
    // neighbours.
    game::processAntifreezeTurn(grid);
    EXPECT_EQ(countCells(21), 0) << "not armed";
    // Cell (1, 1) is diagonal to the generator at (0, 0), so diagonals count as next to it. The
    // other generator, at (4, 1), is three columns away.
    game::noteClearedCell(field()->getCell(1, 1));  // next to the generator at (0, 0) only
    game::armAntifreezeTurn();
    game::processAntifreezeTurn(grid);
    ASSERT_EQ(countCells(21), 1) << "only the far generator spreads";
    bool nearFarGenerator = false;
    // The 3 x 3 block around (4, 1), cut off at the board's right edge: columns 3 to 4 and rows 0
    // to 2.
    for (int c = 3; c <= 4; ++c) {
        for (int r = 0; r <= 2; ++r) nearFarGenerator = nearFarGenerator || kindAt(c, r) == 21;
    }
    EXPECT_TRUE(nearFarGenerator);
    game::armAntifreezeTurn();
    game::processAntifreezeTurn(grid);
    // Both generators spread this time, so the one covered cell becomes 1 + 2 = 3. Their blocks
    // share no column, so they can't compete for a cell.
    EXPECT_EQ(countCells(21), 3) << "the hit was forgotten after one spread";
}

TEST_F(ObstacleTest, a_bush_grows_on_its_fourth_move_and_counts_one_turn_per_move)
{
    start(obstacleLevel({{1, 1, 1}, {1, 30, 1}, {1, 1, 1}, {1, 1, 1}}), false);
    ASSERT_EQ(game::CellBush::liveList().size(), 1u);
    // One arming allows one count. If the repeated processTurn counted too, the bush would reach
    // its fourth turn during the second move and the kind check would fail.
    for (int move = 1; move <= 3; ++move) {
        game::CellBush::armTurn();
        game::CellBush::processTurn();
        game::CellBush::processTurn();  // a second end of turn in the same move
        EXPECT_EQ(kindAt(1, 1), 30) << "move " << move;
    }
    game::CellBush::armTurn();
    game::CellBush::processTurn();
    // Growing changes the cell's kind to 29 and ends the bush: it leaves the live list and the
    // cell's obstacle pointer is cleared.
    EXPECT_EQ(kindAt(1, 1), 29);
    EXPECT_TRUE(game::CellBush::liveList().empty());
    EXPECT_EQ(field()->getCell(1, 1)->obstacle, nullptr);
}

TEST_F(ObstacleTest, a_bush_over_an_ingredient_waits_and_a_plain_cell_drops_only_its_own_bush)
{
    start(obstacleLevel({{1, 1, 1}, {30, 30, 1}, {1, 1, 1}, {1, 1, 1}}), false);
    // The ball has to go before the ingredient is placed, so that the cell holds just the new one.
    field()->getCell(0, 1)->removeBall();
    field()->placeBall(game::createBallByCode(8), 0, 1);
    // Four moves are enough for both bushes to grow, so the one at (0, 1) stays at kind 30 because
    // of its ingredient and not for lack of turns.
    for (int move = 1; move <= 4; ++move) {
        game::CellBush::armTurn();
        game::CellBush::processTurn();
    }
    EXPECT_EQ(kindAt(0, 1), 30) << "the ingredient holds the bush back";
    EXPECT_EQ(kindAt(1, 1), 29);
    game::CellBush::removeForCell(field()->getCell(2, 2));  // no bush there: nothing changes
    ASSERT_EQ(game::CellBush::liveList().size(), 1u);
    // Changing the kind is enough to drop the cell's bush from the live list, with no separate
    // call to removeForCell.
    field()->getCell(0, 1)->setKind(1);
    EXPECT_TRUE(game::CellBush::liveList().empty());
}

TEST_F(ObstacleTest, a_spider_acts_on_the_fifth_move_turning_clockwise_to_a_line_it_can_web)
{
    start(obstacleLevel({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {24, 1, 1, 1}}), false);
    ASSERT_EQ(game::CellSpider::liveList().size(), 1u);
    game::CellSpider* spider = game::CellSpider::liveList().at(0);
    const game::CellGrid& grid = field()->getCells();
    // Arms once and processes twice per move, so a count on both calls would bring the spider's
    // action forward into this loop.
    for (int move = 1; move <= 4; ++move) {
        game::CellSpider::armTurn();
        game::CellSpider::processTurn(grid);
        game::CellSpider::processTurn(grid);
    }
    EXPECT_EQ(countCells(5), 0) << "four moves leave the spider still";
    game::CellSpider::armTurn();
    game::CellSpider::processTurn(grid);
    // The spider sits in the bottom left corner, at (0, 3), so the row to its right is open for
    // three cells.
    EXPECT_EQ(spider->getDirection(), 2) << "right is the first direction after up";
    EXPECT_FLOAT_EQ(spider->getRotation(), 90.0f);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(kindAt(c, 3), 5) << "column " << c;
    // Together with the loop above, this shows that the webs fill the rest of the row and that
    // none went up the first column.
    EXPECT_EQ(countCells(5), 3);
    // Read straight after processTurn, before the turn has had time to play.
    EXPECT_FALSE(game::FieldMechanics::isBoardReady()) << "the board waits for the turn";
}

TEST_F(ObstacleTest, three_hits_in_blast_rectangles_kill_a_spider_for_a_thousand_points_each)
{
    start(obstacleLevel({{1, 1, 1}, {1, 24, 1}, {1, 1, 1}, {1, 1, 1}}));
    const game::CellGrid& grid = field()->getCells();
    game::CellSpider* spider = game::CellSpider::liveList().at(0);
    const long long before = game::GGame::getInstance()->getScore();
    // The rectangle runs from (-5, -5) to (0, 0), so the one board cell in it is (0, 0). The part
    // outside the board is ignored.
    game::CellSpider::hitInRect(grid, -5, -5, 0, 0);  // misses, and reaches past the board
    EXPECT_EQ(spider->getHitPoints(), 3);
    // The rectangle covers nine cells, but the spider's cell is in it once and takes a single hit.
    game::CellSpider::hitInRect(grid, 0, 0, 2, 2);
    EXPECT_EQ(spider->getOpacity(), 204);
    // The corners are inclusive: a rectangle from (1, 1) to (1, 1) still holds one cell.
    game::CellSpider::hitInRect(grid, 1, 1, 1, 1);
    EXPECT_EQ(spider->getOpacity(), 153);
    game::CellSpider::hitInRect(grid, 1, 1, 5, 5);
    // The third hit removes the spider from the live list, turns its cell plain and clears the
    // cell's pointer, so the old spider pointer isn't used after this.
    EXPECT_TRUE(game::CellSpider::liveList().empty());
    EXPECT_EQ(kindAt(1, 1), 1);
    EXPECT_EQ(field()->getCell(1, 1)->spider, nullptr);
    // Three hits at 1000 points each; the miss adds nothing.
    EXPECT_EQ(game::GGame::getInstance()->getScore() - before, 3000);
}

TEST_F(ObstacleTest, the_end_of_move_steps_run_in_their_fixed_order)
{
    std::vector<std::string> blocking;
    for (const game::EndOfMoveStep& step : game::blockingEndOfMoveSteps()) blocking.push_back(step.name);
    // Comparing whole vectors pins the order and also fails when a step is added or dropped, so a
    // change to the list must be made here too.
    EXPECT_EQ(blocking, (std::vector<std::string>{"periodic strike", "rocket turrets", "snowflakes", "medallions"}));
    std::vector<std::string> perMove;
    for (const game::EndOfMoveStep& step : game::perMoveEndOfMoveSteps()) perMove.push_back(step.name);
    EXPECT_EQ(perMove, (std::vector<std::string>{"freeze spread", "anti-freeze spread", "bushes", "spiders"}));
}

TEST_F(ObstacleTest, a_valid_move_runs_each_per_move_step_once_after_the_board_settles)
{
    start(obstacleLevel({{11, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {30, 1, 1, 1, 1}}));
    const int frozenBefore = countCells(11);
    // The swap is made in the bottom row, away from the ice at (0, 0) and the bush at (0, 4).
    swap(2, 4, 3, 4);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 1);
    EXPECT_EQ(countCells(11), frozenBefore + 1) << "one cell froze for the move";
    EXPECT_EQ(game::CellBush::liveList().at(0)->getTurnCounter(), 0) << "the bush counted one turn";
}

int countBalls(const game::BubbleField* field)
{
    // Counts filled cells, so a strike shows up as a drop in the number.
    int count = 0;
    for (const auto& rowCells : field->getCells()) {
        for (const game::BubbleCell* cell : rowCells) count += cell->getBallRaw() != nullptr ? 1 : 0;
    }
    return count;
}

TEST_F(ObstacleTest, the_periodic_strike_hits_after_every_second_counted_move_and_never_twice_at_once)
{
    start(obstacleLevel(boardtest::plainTiles(5, 5)));
    // A strike every 2 counted moves, taking 3 targets, which is the drop in balls checked below.
    game::armSwirl(true, 2, 3);
    EXPECT_FALSE(game::onSwirlTurn()) << "no move was made";
    game::noteSwirlMove();
    EXPECT_FALSE(game::onSwirlTurn()) << "the first counted move";
    game::noteSwirlMove();
    const int before = countBalls(field());
    EXPECT_TRUE(game::onSwirlTurn());
    // The balls are already gone when onSwirlTurn returns, so the count is taken before the board
    // gets time to change further.
    EXPECT_EQ(countBalls(field()), before - 3);
    EXPECT_FALSE(game::FieldMechanics::isBoardReady());
    game::noteSwirlMove();
    EXPECT_FALSE(game::onSwirlTurn()) << "a wave is running";
    // Gives the wave time to end before waiting for the board, after which the busy state must be
    // cleared.
    run(1.5);
    settle();
    EXPECT_FALSE(game::isSwirlBusy());
}

TEST_F(ObstacleTest, a_strike_wave_larger_than_the_board_strikes_every_target_once_and_spares_cubes_and_spiders)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[0][0] = 24;
    start(obstacleLevel(tiles));
    field()->getCell(1, 1)->removeBall();
    // Puts the colour cube on a cell that would otherwise be struck, so it is the ball that spares
    // the cell, not the cell's kind.
    field()->placeBall(game::createBallByCode(555), 1, 1);
    // An interval of 1 makes the strike due after one noted move, and 100 targets are more than
    // the 25 cells of the board, so the wave must stop when the targets run out.
    game::armSwirl(true, 1, 100);
    game::noteSwirlMove();
    EXPECT_TRUE(game::onSwirlTurn());
    // The spider's cell holds no ball, so it doesn't add to the count and needs the separate
    // checks below.
    EXPECT_EQ(countBalls(field()), 1) << "only the colour cube stays";
    EXPECT_EQ(game::CellSpider::liveList().size(), 1u) << "a spider cell is immune";
    EXPECT_EQ(kindAt(0, 0), 24);
    EXPECT_FALSE(game::isSwirlTarget(field()->getCell(1, 1)));
    run(1.5);
    settle();
}

}  // namespace obstacle_test
}  // namespace
