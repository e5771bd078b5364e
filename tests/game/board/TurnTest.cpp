// A move on the board: swaps that match, swaps that do not, the shapes found, the specials they
// make and the points they score. The fixtures are "puzzle" levels, which get no new balls, so
// every board after a move is known exactly.

#include "BoardTestSupport.h"

#include "board/LevelEnd.h"

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

// Plays moves on small hand-laid boards and compares what they leave with exact expectations. A
// grid of ball codes goes through puzzle() into a level setup, which start() turns into a live
// board; a swap, or raw touches and clicks on the ball swapper, then drives it. The table-driven
// tests check board text, score and move count for each shape, while the others share
// threeFixture() and look at refused swaps, selection, input timing and pausing. The tile map
// takes its size from the row count and the first row, so a grid must be non-empty and
// rectangular.
LevelSetup puzzle(const Rows& balls)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(static_cast<int>(balls.size()), static_cast<int>(balls[0].size()));
    setup.crysMap = balls;
    return setup;
}

struct ShapeCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    Rows balls;
    // Column before row, counted from 0 at the top left: the ball at (c1, r1) is swiped towards
    // its neighbour (c2, r2).
    int c1, r1, c2, r2;  // the swipe
    int kindMade;        // special kind made, 0 for none
    long long score;
    const char* board;  // the board after the move
};

class SwapShapes : public BoardTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(SwapShapes, a_swap_clears_its_shape_makes_its_special_and_scores_each_ball)
{
    const ShapeCase& c = GetParam();
    start(puzzle(c.balls));
    swap(c.c1, c.r1, c.c2, c.r2);
    EXPECT_EQ(board(), c.board);
    // A case with 0 skips this count; an unexpected special would still show up in the board text
    // as colour:kind.
    if (c.kindMade != 0) EXPECT_EQ(countKind(c.kindMade), 1);
    EXPECT_EQ(game::GGame::getInstance()->getScore(), c.score);
    // Lines made by falling balls belong to the same move, so the cascade cases also count one.
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 1);
}

// In the board text rows run from the top, split by slashes; a dot is an empty cell and 1:2 is a
// ball of colour 1 and special kind 2. In horizontal_four the 1 moving down to (2, 2) completes
// four in the bottom row: 4 x 30 = 120, one ball stays as 1:2, and the other three columns drop a
// cell, giving 561:266. The five and the T pay 40 a ball, 200 in all. In vertical_four the special
// made at (0, 2) falls to row 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SwapShapes,
    ::testing::Values(
        ShapeCase{"three", {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}}, 2, 1, 2, 2, 0, 60,
                  "...45/45664/56236"},
        ShapeCase{"horizontal_four", {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 1, 6}}, 2, 1, 2, 2, 2, 120,
                  "..6.5/45244/561:266"},
        ShapeCase{"vertical_four",
                  {{1, 4, 5}, {1, 5, 6}, {2, 1, 4}, {1, 6, 5}, {4, 5, 6}},
                  1, 2, 0, 2, 1, 120, ".45/.56/.24/1:165/456"},
        ShapeCase{"five", {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 1, 1}}, 2, 1, 2, 2, 4, 200,
                  "..6../45245/567:464"},
        // The line's fall makes a second line, scored with the raised chain: 3 x 20 + 3 x 40.
        ShapeCase{"cascade", {{3, 2, 2, 4, 5}, {1, 1, 2, 1, 3}}, 2, 1, 3, 1, 0, 180, "....5/3..43"},
        ShapeCase{"t_shape", {{4, 1, 5, 6, 4}, {5, 1, 6, 4, 5}, {1, 2, 1, 5, 6}, {6, 1, 4, 6, 4}}, 1, 3, 1, 2, 3,
                  200, "...64/4.545/51:3656/62464"},
        // A vertical three falls two 1s into the bottom rows: two lines of three of one colour
        // in neighbouring rows, two "Three" at chain 2 (no bomb): 3 x 20 + 6 x 40.
        ShapeCase{"two_threes_in_neighbouring_rows", {{4, 5, 1}, {5, 4, 1}, {6, 5, 6}, {1, 1, 5}, {1, 1, 5}}, 1, 2,
                  2, 2, 0, 300, ".../.../45./54./66."},
        // A four leaves its special; the fall lines up three 5s, scored at chain 2: 4 x 30 + 3 x 40.
        ShapeCase{"four_then_cascade", {{4, 6, 1, 5, 3, 2}, {1, 1, 2, 1, 5, 5}}, 2, 0, 2, 1, 2, 240,
                  "..2.../461:2.32"}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// The same grid as the "three" case: swiping (2, 1) down completes 1 1 1 in the bottom row, while
// swapping (0, 0) with (1, 0) lines up nothing.
LevelSetup threeFixture()
{
    return puzzle({{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}});
}

TEST_F(BoardTest, a_swap_without_a_match_swaps_back_counts_no_move_and_leaves_the_board_ready)
{
    start(threeFixture());
    const std::string before = board();
    swap(0, 0, 1, 0);
    EXPECT_EQ(board(), before);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady());
    EXPECT_EQ(game::FieldMechanics::getActivatedBalls(), nullptr) << "the swapped pair is dropped";
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            // Needs no null check: nothing was cleared, so every cell of the full fixture still
            // holds its ball.
            const game::BaseBall* ball = cell->getBallRaw();
            EXPECT_EQ(ball->getBubblePosition(), game::BubblePosition(cell->getColumn(), cell->getRow()));
            // The logical cell and the drawn position are kept separately, so both must have
            // returned after the swap back.
            EXPECT_EQ(ball->getPosition(), game::BoardGeometry::cellPosition(cell->getColumn(), cell->getRow()));
        }
    }
}

TEST_F(BoardTest, clicks_select_deselect_and_move_the_selection_without_swapping)
{
    start(threeFixture());
    game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
    swapper->onBallClick(ballAt(0, 0));
    EXPECT_EQ(swapper->getSelected(), ballAt(0, 0));
    swapper->onBallClick(ballAt(0, 0));
    EXPECT_EQ(swapper->getSelected(), nullptr) << "clicking the selected ball clears the selection";
    // The previous click cleared the selection, so this one selects the ball again before the
    // distant click moves it.
    swapper->onBallClick(ballAt(0, 0));
    swapper->onBallClick(ballAt(2, 0));
    EXPECT_EQ(swapper->getSelected(), ballAt(2, 0)) << "a ball two cells away takes the selection";
    EXPECT_TRUE(game::isAnimationQueueIdle());
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
}

TEST_F(BoardTest, input_is_refused_while_a_batch_plays_and_before_play_starts)
{
    game::BubbleMain* main = start(threeFixture(), false);
    game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
    swapper->onBallClick(ballAt(0, 0));
    EXPECT_EQ(swapper->getSelected(), nullptr) << "the board is not ready before play starts";
    main->startPlay();
    swapper->onBallTouch(ballAt(2, 1));
    swapper->onBallClick(ballAt(2, 2));
    // Without a batch in progress the second swipe would not test the refusal, so the test stops
    // here if the first one started nothing.
    ASSERT_FALSE(game::isAnimationQueueIdle());
    swapper->onBallTouch(ballAt(3, 0));
    swapper->onBallClick(ballAt(4, 0));
    settle();
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 1) << "the second swipe came while the first played";
}

TEST_F(BoardTest, a_valid_swap_posts_do_move_before_any_animation_has_played)
{
    start(threeFixture());
    // Starts at -1 so that an event that never came is told apart from one that came with 0
    // animations running.
    int movesSeen = -1;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        game::BoardEventNames::kDoMove, [&movesSeen](engine::EventCustom*) {
            movesSeen = static_cast<int>(game::runningAnimationCount());
        });
    game::ToolBallSwapper::getInstance()->onBallTouch(ballAt(2, 1));
    game::ToolBallSwapper::getInstance()->onBallClick(ballAt(2, 2));
    // Checked before settle(), so the event must have been posted within the click itself.
    EXPECT_EQ(movesSeen, 0);
    settle();
    // The listener writes to a local variable by reference and must be gone before the test
    // returns.
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(BoardTest, the_swap_test_leaves_the_board_and_its_balls_unchanged)
{
    start(threeFixture());
    const std::string before = field()->getSuggest()->boardSignature();
    game::BaseBall* a = ballAt(2, 1);
    game::BaseBall* b = ballAt(2, 2);
    // The ball of the second cell comes first, then the one of the first cell.
    const std::vector<game::BaseBall*> pair{b, a};
    EXPECT_TRUE(game::wouldSwapMatch({2, 1}, {2, 2}, field()->getCells(), &pair));
    // Row 3 is two rows away from row 1 and also below the last row of this three-row board.
    EXPECT_FALSE(game::wouldSwapMatch({2, 1}, {2, 2 + 1}, field()->getCells(), &pair)) << "not neighbours";
    EXPECT_EQ(field()->getSuggest()->boardSignature(), before);
    EXPECT_EQ(a->getBubblePosition(), game::BubblePosition(2, 1));
    // A reference kept on just one ball of the pair would make the two counts differ.
    EXPECT_EQ(a->getReferenceCount(), b->getReferenceCount());
}

}  // namespace

namespace {

TEST_F(BoardTest, pausing_waits_for_an_idle_board_and_resuming_enables_swaps_again)
{
    game::BubbleMain* main = start(threeFixture());
    game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
    swapper->onBallTouch(ballAt(2, 1));
    swapper->onBallClick(ballAt(2, 2));
    main->pauseGame();
    EXPECT_EQ(main->pauseState(), game::BubbleMain::kPlaying) << "a batch was playing";
    settle();
    // Asked again now that the batch is over, since the first request left the state at kPlaying.
    main->pauseGame();
    EXPECT_EQ(main->pauseState(), game::BubbleMain::kPaused);
    EXPECT_FALSE(swapper->isEnabled());
    main->resumeGame();
    EXPECT_EQ(main->pauseState(), game::BubbleMain::kPlaying);
    EXPECT_TRUE(swapper->isEnabled());
}

}  // namespace
