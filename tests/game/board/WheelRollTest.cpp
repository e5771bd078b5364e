// The wheel: the direction it picks, the balls it turns on its way, and the board settling
// again after it has rolled away.

#include "BoardTestSupport.h"

#include "board/WheelRoll.h"
#include "pieces/BallFactory.h"

namespace {
namespace wheel_roll_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

LevelSetup shiftedPuzzle()
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(5, 5);
    setup.crysMap = {{1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, {3, 4, 5, 1, 2}, {4, 5, 1, 2, 3}, {5, 5, 1, 5, 4}};
    return setup;
}

struct DirectionCase {
    const char* name;
    int column, row;            // the wheel
    int dc, dr;                 // its direction
    std::vector<int> specials;  // cells (column + 5 x row) holding a bomb instead
    int expectedDc, expectedDr;
    std::size_t passed;
};

class WheelDirections : public BoardTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(WheelDirections, a_wheel_rolls_its_way_with_three_plain_balls_else_the_way_with_most)
{
    const DirectionCase& c = GetParam();
    start(shiftedPuzzle(), false);
    ballAt(c.column, c.row)->setSpecialKind(game::BallKind::kWheel, false);
    for (int cell : c.specials) ballAt(cell % 5, cell / 5)->setSpecialKind(game::BallKind::kBomb, false);
    std::vector<game::BaseBall*> passed;
    const game::BubblePosition chosen = game::chooseWheelDirection(
        field()->getCells(), {c.column, c.row}, {c.dc, c.dr}, &passed);
    EXPECT_EQ(chosen, game::BubblePosition(c.expectedDc, c.expectedDr));
    EXPECT_EQ(passed.size(), c.passed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WheelDirections,
    ::testing::Values(DirectionCase{"its_own_way_holds_three", 0, 2, 1, 0, {}, 1, 0, 3},
                      DirectionCase{"the_back_way_holds_more", 3, 2, 1, 0, {}, -1, 0, 3},
                      DirectionCase{"specials_do_not_count_and_ties_keep_the_earlier_way", 2, 2, 1, 0, {13, 14}, -1, 0, 2},
                      DirectionCase{"crossways_when_the_line_is_short", 0, 2, 0, 1, {5, 15, 20}, 1, 0, 3}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

TEST_F(BoardTest, a_wheel_with_nothing_to_roll_over_keeps_its_direction)
{
    start(shiftedPuzzle(), false);
    for (const auto& rowCells : field()->getCells()) {
        for (game::BubbleCell* cell : rowCells) cell->removeBall();
    }
    EXPECT_EQ(game::chooseWheelDirection(field()->getCells(), {2, 2}, {0, -1}, nullptr), game::BubblePosition(0, -1));
}

TEST_F(BoardTest, a_swiped_wheel_rolls_away_after_the_board_settles_and_the_board_settles_again)
{
    start(shiftedPuzzle());
    game::BaseBall* wheel = ballAt(1, 2);
    wheel->setSpecialKind(game::BallKind::kWheel, false);
    wheel->retain();
    swap(1, 2, 2, 2);  // the wheel moves right
    EXPECT_EQ(wheel->getRollDirection(), game::BubblePosition(1, 0));
    for (int step = 0; step < 10 && (game::isWheelRolling() || !game::isAnimationQueueIdle()); ++step) {
        run(1.0);
        settle();
    }
    EXPECT_FALSE(game::isWheelRolling());
    EXPECT_EQ(wheel->getParent(), nullptr) << "the wheel left the field";
    EXPECT_EQ(countKind(game::BallKind::kWheel), 0);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    EXPECT_EQ(countKind(game::BallKind::kFiredHorizontalLine) + countKind(game::BallKind::kFiredVerticalLine), 0)
        << "the balls it passed went off";
    wheel->release();
}

TEST_F(BoardTest, a_wheel_placed_by_the_level_is_a_wheel_that_rolls_away_and_frees_its_cell_soon)
{
    LevelSetup setup = shiftedPuzzle();
    setup.crysMap[2][1] = game::BallColour::kWheel;  // the level file's code of a wheel
    start(setup);
    game::BaseBall* wheel = ballAt(1, 2);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getSpecialKind(), game::BallKind::kWheel);
    EXPECT_EQ(wheel->getColour(), game::BallColour::kWheel);

    // Swiped right, it rolls instead of bursting; its cell is free 0.1 s after the roll starts.
    wheel->retain();
    game::ToolBallSwapper::getInstance()->onBallTouch(wheel);
    game::ToolBallSwapper::getInstance()->onBallClick(ballAt(2, 2));
    double now = 0;
    double rollStarted = -1;
    double cellFreed = -1;
    for (int f = 0; f < 600 && cellFreed < 0; ++f) {
        frame();
        now += 1.0 / 60.0;
        if (rollStarted < 0 && game::isWheelRolling()) rollStarted = now;
        if (rollStarted >= 0 && field()->getCell(2, 2)->getBallRaw() != wheel) cellFreed = now;
    }
    ASSERT_GE(rollStarted, 0.0) << "the wheel's roll started";
    ASSERT_GE(cellFreed, 0.0) << "the wheel's cell was freed";
    EXPECT_EQ(wheel->getRollDirection(), game::BubblePosition(1, 0));
    EXPECT_NEAR(cellFreed - rollStarted, 0.1, 1.5 / 60.0);
    for (int step = 0; step < 10 && (game::isWheelRolling() || !game::isAnimationQueueIdle()); ++step) {
        run(1.0);
        settle();
    }
    EXPECT_FALSE(game::isWheelRolling());
    EXPECT_EQ(wheel->getParent(), nullptr) << "the wheel rolled off the field";
    wheel->release();
}

// The wheel's roll holds each ball it passes until it reaches it. When the wheel leaves the
// field before it has reached them all (the roll cut short, or a ball reached only in the roll's
// last frame, whose callback goes with the wheel's actions), it lets go of the balls it had yet
// to reach: none of them outlives the board.
TEST_F(BoardTest, a_wheel_taken_off_mid_roll_lets_go_of_the_balls_it_had_yet_to_reach)
{
    start(shiftedPuzzle());
    game::BaseBall* wheel = ballAt(1, 2);
    wheel->setSpecialKind(game::BallKind::kWheel, false);
    wheel->retain();
    swap(1, 2, 2, 2);  // the wheel moves right, then rolls
    // The roll is under way (the wheel moves, with a timer for each ball it passes) once the
    // rolling wheel has left its place.
    bool underWay = false;
    for (int f = 0; f < 600 && !underWay; ++f) {
        const engine::Vec2 at = wheel->getPosition();
        frame();
        underWay = game::isWheelRolling() && wheel->getPosition() != at;
    }
    ASSERT_TRUE(underWay) << "the wheel never rolled";

    std::vector<std::pair<game::BaseBall*, std::uint32_t>> before;
    for (const auto& rowCells : field()->getCells()) {
        for (game::BubbleCell* cell : rowCells) {
            game::BaseBall* ball = cell->getBallRaw();
            if (ball != nullptr && ball != wheel) before.emplace_back(ball, ball->getReferenceCount());
        }
    }
    wheel->removeFromParent();  // its actions stop, the balls' timers with them
    std::uint32_t letGo = 0;
    for (const auto& [ball, count] : before) {
        ASSERT_LE(ball->getReferenceCount(), count);
        letGo += count - ball->getReferenceCount();
    }
    EXPECT_GT(letGo, 0u) << "the balls the wheel had yet to reach are still held";
    game::resetWheelRoll();
    wheel->release();
}

// The settle a wheel waits for is its own: the board is judged after the roll, when it has
// settled again. A roll that sets nothing off must not leave the turn without that judgement.
TEST_F(BoardTest, a_puzzle_emptied_by_a_wheel_that_rolls_over_nothing_is_won)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = {{1, 1, 1}};
    setup.crysMap = {{0, game::BallColour::kWheel, 2}};
    setup.moveLimit = 5;
    start(setup);
    swap(1, 0, 2, 0);  // the wheel takes its partner, then rolls over an empty board
    for (int step = 0; step < 10 && screens.winDialogs == 0; ++step) {
        run(1.0);
        settle();
    }
    EXPECT_EQ(board(), "...");
    EXPECT_FALSE(game::isWheelRolling());
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(screens.winDialogs, 1) << "the puzzle is solved, but its board stands empty with no end";
}

}  // namespace wheel_roll_test
}  // namespace
