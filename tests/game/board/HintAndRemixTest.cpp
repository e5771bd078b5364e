// The move hint, the reshuffle of a board without moves, and the fill's bounds.

#include "BoardTestSupport.h"
#include "BoosterTestSupport.h"

#include "board/BallGenerator.h"
#include "board/BubbleMain.h"
#include "board/LevelEnd.h"

#include <algorithm>
#include <map>

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

std::map<int, int> colourCounts(game::BubbleField* field)
{
    std::map<int, int> counts;
    for (const auto& rowCells : field->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            if (const game::BaseBall* ball = cell->getBallRaw()) ++counts[ball->getColour()];
        }
    }
    return counts;
}

TEST_F(BoardTest, the_hint_names_two_balls_of_a_colour_and_the_ball_that_completes_their_line)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    start(setup);
    const std::vector<game::BubbleCell*> cells = field()->getSuggest()->findMove();
    ASSERT_EQ(cells.size(), 3u);
    // The cells hold, as the board stands, two balls of the line's colour and the ball that the
    // swap would move in beside them; after that swap all three share the colour.
    std::vector<game::BubblePosition> positions;
    for (game::BubbleCell* cell : cells) positions.emplace_back(cell->getColumn(), cell->getRow());
    std::sort(positions.begin(), positions.end(), [](game::BubblePosition a, game::BubblePosition b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const std::vector<game::BubblePosition> middleRow{{2, 0}, {1, 1}, {3, 1}};
    const std::vector<game::BubblePosition> bottomRow{{2, 1}, {0, 2}, {1, 2}};
    EXPECT_TRUE(positions == middleRow || positions == bottomRow);
    EXPECT_EQ(field()->getSuggest()->findMove(), cells) << "an unchanged board keeps its hint";
}

TEST_F(BoardTest, the_hint_comes_six_seconds_after_the_level_starts_and_five_after_a_turn)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    start(setup);
    game::BubbleSuggest* suggest = field()->getSuggest();
    auto pending = [suggest] { return suggest->getActionByTag(game::BubbleSuggest::kHintTimerTag) != nullptr ? 1u : 0u; };
    run(5.9);
    EXPECT_EQ(pending(), 1u);
    run(0.2);
    EXPECT_EQ(pending(), 0u) << "the hint has shown";
    suggest->scheduleHint(0);
    run(4.9);
    EXPECT_EQ(pending(), 1u);
    run(0.2);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(BoardTest, a_board_without_a_move_is_reshuffled_into_one_that_has_a_move_and_no_line)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 4);
    setup.crysMap = {{1, 2, 3, 4}, {3, 4, 1, 2}, {1, 2, 3, 4}, {3, 4, 1, 2}};
    start(setup);
    const auto before = colourCounts(field());
    run(2.0);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_FALSE(field()->getSuggest()->findMove().empty());
    EXPECT_FALSE(field()->getSuggest()->hasMatchOnBoard());
    EXPECT_EQ(colourCounts(field()), before) << "the same balls, dealt anew";
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            EXPECT_EQ(cell->getBallRaw()->getPosition(),
                      game::BoardGeometry::cellPosition(cell->getColumn(), cell->getRow()));
        }
    }
}

// A turn that leaves no move reshuffles the board: the balls gather in the middle and are dealt
// anew, the board taking no swipe meanwhile. The pause waits for it as for a moving board; before,
// the pause dialog opened and the reshuffle played behind it while the level was paused.
TEST_F(BoardTest, pausing_waits_while_a_board_left_without_a_move_is_reshuffled)
{
    // Two rocket turrets leave the seeded refill after the move without a move.
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[1][1] = 27;
    tiles[1][3] = 27;
    LevelSetup setup = boardtest::movePuzzle(tiles);
    setup.type = "move";
    game::BubbleMain* main = start(setup);
    swap(2, 4, 3, 4);  // the fixture's one move; none is left after it
    ASSERT_TRUE(field()->getSuggest()->findMove().empty());
    ASSERT_FALSE(game::FieldMechanics::isLevelFinished());
    for (double t = 0; t < 2.0; t += 0.25) {
        ASSERT_FALSE(game::FieldMechanics::isBoardReady()) << t << " s into the reshuffle";
        main->pauseGame();
        EXPECT_EQ(main->pauseState(), game::BubbleMain::kPlaying) << t << " s into the reshuffle";
        if (main->pauseState() == game::BubbleMain::kPaused) main->resumeGame();
        run(0.25);
    }
    run(1.0);
    ASSERT_TRUE(game::FieldMechanics::isBoardReady());
    ASSERT_FALSE(field()->getSuggest()->findMove().empty()) << "the reshuffled board has a move";
    main->pauseGame();
    EXPECT_EQ(main->pauseState(), game::BubbleMain::kPaused) << "the settled board pauses";
    main->resumeGame();
}

// A level whose board is dealt without a move opens with a reshuffle: the balls gather in the
// middle and fly to their new cells. Play starting meanwhile (the level's intro closing) leaves
// the board refusing swipes until they arrive; before, it took one, and the swapped balls' flight
// fought the reshuffle's, leaving a ball drawn over another cell than the one it is in.
class OpeningReshuffle : public BoardTest, public ::testing::WithParamInterface<double> {};

TEST_P(OpeningReshuffle, a_board_reshuffled_as_the_level_opens_takes_no_swipe_until_its_balls_are_dealt)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 4);
    setup.crysMap = {{1, 2, 3, 4}, {3, 4, 1, 2}, {1, 2, 3, 4}, {3, 4, 1, 2}};
    start(setup);  // play starts at once
    run(GetParam());
    EXPECT_FALSE(game::FieldMechanics::isBoardReady()) << GetParam() << " s into the reshuffle";
    game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
    swapper->onBallTouch(ballAt(1, 1));
    swapper->onBallClick(ballAt(2, 1));
    run(3.0);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            EXPECT_EQ(cell->getBallRaw()->getPosition(),
                      game::BoardGeometry::cellPosition(cell->getColumn(), cell->getRow()))
                << "the ball of cell " << cell->getColumn() << "," << cell->getRow();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, OpeningReshuffle, ::testing::Values(0.1, 0.9, 1.5));

// A wheel rolls off with whatever ball is swiped into it, and a colour cube swiped into a
// reflector goes off as into any ball: a board whose only swap is such a pair still has a move,
// so it keeps its balls and the hint shows the wheel or the cube. Before, neither pair counted
// as a move, so such a board was reshuffled (and a puzzle left so was lost).
struct LoneSpecialMove {
    const char* name;
    Rows balls;
    const char* board;
    game::BubblePosition lead;
    game::BubblePosition partner;
};

class LoneSpecialMoves : public BoardTest, public ::testing::WithParamInterface<LoneSpecialMove> {};

TEST_P(LoneSpecialMoves, a_board_whose_only_swap_moves_the_special_keeps_its_balls_and_hints_it)
{
    const LoneSpecialMove& c = GetParam();
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 4);
    setup.crysMap = c.balls;
    start(setup);
    run(2.0);
    EXPECT_EQ(board(), c.board) << "the board was reshuffled";
    EXPECT_EQ(field()->getSuggest()->findMove(),
              std::vector<game::BubbleCell*>{field()->getCell(c.lead.column, c.lead.row)});
    EXPECT_TRUE(game::wouldSwapBallsMatch(c.lead, c.partner, field()->getCells())) << "the swipe it hints is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LoneSpecialMoves,
    ::testing::Values(LoneSpecialMove{"wheel", {{1, 2, 3, 4}, {3, 11, 1, 2}, {1, 2, 3, 4}, {3, 4, 1, 2}},
                                      "1234/311:1012/1234/3412", {1, 1}, {2, 1}},
                      LoneSpecialMove{"cube_beside_reflectors", {{555, 12, 3, 4}, {12, 4, 1, 2}, {1, 2, 3, 4}, {3, 4, 1, 2}},
                                      "7:412:1234/12:12412/1234/3412", {0, 0}, {1, 0}}),
    [](const ::testing::TestParamInfo<LoneSpecialMove>& info) { return info.param.name; });

struct HopelessBoard {
    const char* name;
    Rows tiles;
    Rows balls;
};

class HopelessBoards : public BoardTest, public ::testing::WithParamInterface<HopelessBoard> {};

TEST_P(HopelessBoards, a_board_that_no_reshuffle_can_give_a_move_ends_the_level_with_reason_12)
{
    LevelSetup setup;
    setup.tileMap = GetParam().tiles;
    setup.crysMap = GetParam().balls;
    start(setup, false);
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kNoMoveAfterRemix);
    EXPECT_EQ(screens.gameOverDialogs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, HopelessBoards,
    ::testing::Values(HopelessBoard{"balls_apart", {{1, 6, 1}, {6, 1, 6}, {1, 6, 1}}, {{1, 0, 1}, {0, 1, 0}, {1, 0, 1}}},
                      HopelessBoard{"no_ball_at_all", {{6, 6, 6}, {0, 0, 0}}, {}}),
    [](const ::testing::TestParamInfo<HopelessBoard>& info) { return info.param.name; });

TEST_F(BoardTest, a_single_colour_board_fills_in_bounded_time_and_keeps_its_lines_for_the_resolver)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(4, 4);
    setup.colours = 1;
    start(setup, false);
    EXPECT_TRUE(everyFillableCellHoldsABall());
    EXPECT_EQ(colourCounts(field()), (std::map<int, int>{{1, 16}}));
}

TEST_F(BoardTest, more_colours_than_pictures_give_only_the_six_playable_colours)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(6, 6);
    setup.colours = 9;
    start(setup);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(game::BallColour::isPlain(field()->getGenerator()->randomColour()));
        EXPECT_TRUE(game::BallColour::isPlain(field()->getGenerator()->neighbourAwareColour(i % 6, i % 5)));
    }
    for (const auto& [colour, count] : colourCounts(field())) EXPECT_TRUE(game::BallColour::isPlain(colour)) << colour;
}

TEST_F(BoardTest, the_fill_never_places_a_colour_that_completes_a_line)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(9, 9);
    setup.colours = 3;
    start(setup, false);
    EXPECT_FALSE(field()->getSuggest()->hasMatchOnBoard()) << board();
}

}  // namespace
