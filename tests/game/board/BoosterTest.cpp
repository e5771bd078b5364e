// The boosters on a touched cell (strike, bomb maker, swap), the controller that holds and
// counts them, and the undo of the last move restoring the exact board.

#include "BoosterTestSupport.h"

#include "board/LevelEnd.h"
#include "pieces/BallFactory.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellBoosters.h"
#include "pieces/CellSpider.h"

namespace {
namespace booster_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;
using boardtest::makeBooster;
using boardtest::movePuzzle;
using boardtest::Rows;

TEST_F(BoosterTest, the_strike_clears_one_ball_and_is_counted_once)
{
    start(movePuzzle());
    const auto strike = makeBooster("1", "strike");
    EXPECT_TRUE(useOn(*strike, 0, 0));
    EXPECT_EQ(ballAt(0, 0), nullptr) << "a puzzle gets no new ball";
    EXPECT_EQ(uses("strike"), 1);
    EXPECT_TRUE(controller()->isReady());
}

TEST_F(BoosterTest, three_more_moves_chosen_at_the_start_adds_three_moves_once_on_every_level_counted_in_moves)
{
    struct Case {
        const char* type;
        int moveLimit;  // after the start
    };
    const Case cases[] = {{"move", 23}, {"clear", 23}, {"ingrid", 23}, {"collect", 23}, {"puzzle", 23}, {"time", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LevelSetup setup;
        setup.type = c.type;
        setup.tileMap = boardtest::plainTiles(5, 5);
        setup.moveLimit = 20;
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevelFromText(1, boardtest::levelJson(setup), "fixture"));
        level->setChosenBoosters({{"51", true}});
        game::BubbleMain* main = game::BubbleMain::create(1);
        ASSERT_NE(main, nullptr);
        root->addChild(main);
        EXPECT_EQ(level->moveLimit, c.moveLimit);
        EXPECT_EQ(level->isBoosterChosen(51), c.moveLimit == 20) << "the booster is used up where it adds moves";
        main->removeFromParent();
        settle();
    }
}

// The bomb chosen at the start is paid for before the board is dealt. A deal without a move is
// dealt again (this fixed board never has one, so every deal is redone and the level opens with
// a reshuffle): the bomb goes on the board that is kept, not only on the first deal.
TEST_F(BoosterTest, the_start_bomb_is_on_the_board_after_a_deal_without_a_move_is_dealt_again)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 3);
    setup.crysMap = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};  // every row and column three colours: no move
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevelFromText(1, boardtest::levelJson(setup), "fixture"));
    level->setChosenBoosters({{"50", true}});
    game::BubbleMain* main = game::BubbleMain::create(1);
    ASSERT_NE(main, nullptr);
    root->addChild(main);
    main->startPlay();
    settle();
    EXPECT_EQ(countKind(game::BallKind::kBomb), 1) << board();
    EXPECT_FALSE(level->isBoosterChosen(50)) << "the bomb is used up by the board it is on";
}

struct RefusalCase {
    const char* name;
    const char* boosterId;
    int code;      // the ball put on (1, 1); 0 leaves the cell without a ball
    int kind = 1;  // the kind of (1, 1)
};

class BoosterRefusals : public BoosterTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BoosterRefusals, a_refused_cell_ends_booster_mode_unchanged_and_uncounted)
{
    const RefusalCase& c = GetParam();
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[1][1] = c.kind;
    start(movePuzzle(tiles));
    if (c.code != 0) {
        field()->getCell(1, 1)->removeBall();
        field()->placeBall(game::createBallByCode(c.code), 1, 1);
    }
    const auto booster = makeBooster(c.boosterId, c.name);
    const std::string before = board();
    ASSERT_TRUE(controller()->select(booster.get()));
    EXPECT_FALSE(controller()->applyToCell(field()->getCell(1, 1), true)) << "refused even as a test";
    EXPECT_TRUE(controller()->isReady()) << "booster mode ended";
    EXPECT_EQ(uses(c.name), 0);
    EXPECT_EQ(board(), before);
}

INSTANTIATE_TEST_SUITE_P(Cells, BoosterRefusals,
                         ::testing::Values(RefusalCase{"strike_on_an_ingredient", "1", 8},
                                           RefusalCase{"strike_on_a_hole", "1", 0, 0},
                                           RefusalCase{"strike_on_a_ball_hidden_under_cover", "1", 3, 21},
                                           RefusalCase{"bomb_maker_on_a_line_ball", "7", 101},
                                           RefusalCase{"bomb_maker_on_an_ingredient", "7", 9},
                                           RefusalCase{"swap_on_a_reflector", "8", 12}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(BoosterTest, the_bomb_maker_turns_a_plain_ball_into_a_bomb)
{
    start(movePuzzle());
    const auto maker = makeBooster("7", "bomb");
    EXPECT_TRUE(useOn(*maker, 2, 2));
    EXPECT_EQ(ballAt(2, 2)->getSpecialKind(), game::BallKind::kBomb);
    EXPECT_EQ(uses("bomb"), 1);
}

TEST_F(BoosterTest, the_swap_exchanges_any_two_balls_in_two_taps_and_a_second_tap_on_the_pick_cancels)
{
    start(movePuzzle());
    const auto swapBooster = makeBooster("8", "swap");
    game::BaseBall* first = ballAt(0, 0);
    game::BaseBall* second = ballAt(4, 0);
    ASSERT_TRUE(controller()->select(swapBooster.get()));
    EXPECT_TRUE(controller()->applyToCell(field()->getCell(0, 0), false));
    EXPECT_EQ(game::SwapStage, 1);
    EXPECT_EQ(first->getOpacity(), 76);
    EXPECT_FALSE(controller()->applyToCell(field()->getCell(0, 0), false)) << "the pick again cancels";
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_TRUE(controller()->isReady());
    EXPECT_EQ(uses("swap"), 0);

    ASSERT_TRUE(controller()->select(swapBooster.get()));
    controller()->applyToCell(field()->getCell(0, 0), false);
    EXPECT_TRUE(controller()->applyToCell(field()->getCell(4, 0), false));
    EXPECT_EQ(game::SwapStage, 2);
    settle();
    run(1.0);
    settle();
    EXPECT_EQ(ballAt(0, 0), second) << "far apart and without a match, the swap still happens";
    EXPECT_EQ(ballAt(4, 0), first);
    EXPECT_EQ(uses("swap"), 1);
}

/// A swap booster's exchange that makes no line, on a board whose level it decides.
struct LinelessSwapCase {
    const char* name;
    LevelSetup setup;
    int columns[2];        // the two balls exchanged, on row `row`
    int row;
    bool clockRunsOut;     // the clock of a time level runs out while the balls change places
    const char* board;     // after the exchange
    int code;              // the level-end code
};

// Names a case by its name in failure output.
void PrintTo(const LinelessSwapCase& c, std::ostream* out) { *out << c.name; }

class LinelessSwap : public BoosterTest, public ::testing::WithParamInterface<LinelessSwapCase> {};

// The exchanged balls settle at once, and the turn ends there as after a swipe: the board never
// stands waiting for a swipe it cannot take, nor with its clock out and the level undecided.
TEST_P(LinelessSwap, a_swap_without_a_line_ends_the_turn_and_decides_the_level)
{
    const LinelessSwapCase& c = GetParam();
    start(c.setup);
    const auto swapBooster = makeBooster("8", "swap");
    ASSERT_TRUE(controller()->select(swapBooster.get()));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(c.columns[0], c.row), false));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(c.columns[1], c.row), false));
    if (c.clockRunsOut) {
        frame();
        screens.timeUp = true;
        game::BubbleMain::getInstance()->checkTurnEnd();  // as the clock does when it runs out
    }
    run(1.0);
    settle();
    EXPECT_EQ(board(), c.board) << "the balls changed places and made no line";
    EXPECT_EQ(uses("swap"), 1);
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), c.code);
    EXPECT_EQ(screens.gameOverDialogs, 1);
}

LevelSetup linelessPuzzle()
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(2, 3);
    setup.crysMap = {{0, 1, 0}, {1, 2, 1}};  // the one move: (1, 0) down onto (1, 1)
    return setup;
}

LevelSetup timeLevelBelowItsTarget()
{
    LevelSetup setup = movePuzzle();
    setup.type = "time";
    setup.moveLimit = 0;
    setup.targets = {50, 100000, 200000};
    return setup;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LinelessSwap,
    ::testing::Values(LinelessSwapCase{"puzzle_left_without_a_move", linelessPuzzle(), {0, 1}, 1, false, ".1./211",
                                       game::LevelEndReason::kPuzzleNoMove},
                      LinelessSwapCase{"time_level_whose_clock_ran_out", timeLevelBelowItsTarget(), {0, 4}, 0, true,
                                       "52341/23451/34512/45123/55154", game::LevelEndReason::kTimeUp}),
    [](const ::testing::TestParamInfo<LinelessSwapCase>& info) { return info.param.name; });

// The clock of a time level may run out while the swap booster's balls change places (the
// second fades in at its new cell): the level waits for the swap to play out, as it waits for a
// swipe, and the line the swap makes counts for the outcome.
TEST_F(BoosterTest, a_time_level_whose_clock_runs_out_while_the_swap_booster_plays_waits_for_its_line)
{
    LevelSetup setup = movePuzzle();
    setup.type = "time";
    setup.moveLimit = 0;
    setup.targets = {50, 100000, 200000};
    game::BubbleMain* main = start(setup);
    const auto swapBooster = makeBooster("8", "swap");
    ASSERT_TRUE(controller()->select(swapBooster.get()));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(2, 4), false));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(3, 4), false));
    frame();
    screens.timeUp = true;
    main->checkTurnEnd();  // as the clock does when it runs out
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished()) << "decided while the swap was still playing";
    run(2.0);
    settle();
    EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kGoalMet) << "the swap's line reached the target";
    EXPECT_EQ(screens.winDialogs, 1);
    EXPECT_EQ(screens.gameOverDialogs, 0);
    EXPECT_EQ(uses("swap"), 1);
}

TEST_F(BoosterTest, a_first_swap_pick_left_when_the_player_left_the_level_is_let_go_by_the_next_pick)
{
    start(movePuzzle());
    const auto swapBooster = makeBooster("8", "swap");
    game::BaseBall* left = ballAt(0, 0);
    left->retain();
    ASSERT_TRUE(controller()->select(swapBooster.get()));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(0, 0), false));
    root->removeAllChildren();  // the player leaves with the first ball picked
    frame();
    start(movePuzzle());
    ASSERT_TRUE(controller()->select(swapBooster.get()));
    ASSERT_TRUE(controller()->applyToCell(field()->getCell(1, 0), false));
    EXPECT_EQ(ballAt(1, 0)->getOpacity(), 76);
    EXPECT_EQ(left->getReferenceCount(), 1u) << "only the test holds the ball of the level left";
    left->release();
    EXPECT_FALSE(controller()->applyToCell(field()->getCell(1, 0), false)) << "the pick again cancels";
    EXPECT_EQ(ballAt(1, 0)->getOpacity(), 255);
}

TEST_F(BoosterTest, undo_restores_the_exact_board_score_and_moves_of_before_the_last_move)
{
    LevelSetup setup = movePuzzle();
    setup.type = "move";  // new balls enter, and the level goes on after the move
    start(setup);
    const std::string before = board();
    const long long scoreBefore = game::GGame::getInstance()->getScore();
    EXPECT_FALSE(game::BoosterTurnBack::apply(nullptr, true)) << "no move yet";
    swap(2, 4, 3, 4);
    ASSERT_EQ(game::GGame::getInstance()->movesUsed, 1);
    ASSERT_NE(board(), before);
    const auto undo = makeBooster("18", "undo");
    EXPECT_TRUE(useOn(*undo, 0, 0));
    EXPECT_EQ(board(), before);
    EXPECT_EQ(game::GGame::getInstance()->getScore(), scoreBefore);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0);
    EXPECT_EQ(uses("undo"), 1);
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            const game::BaseBall* ball = cell->getBallRaw();
            ASSERT_NE(ball, nullptr);
            EXPECT_EQ(ball->getBubblePosition(), game::BubblePosition(cell->getColumn(), cell->getRow()));
        }
    }
    // A second undo without a move between is refused and charges nothing.
    ASSERT_TRUE(controller()->select(undo.get()));
    EXPECT_FALSE(controller()->applyToCell(field()->getCell(0, 0), false));
    EXPECT_EQ(uses("undo"), 1);
    EXPECT_EQ(board(), before);
}

TEST_F(BoosterTest, undo_brings_back_a_spider_killed_after_the_move_and_steps_its_count_back)
{
    Rows tiles = boardtest::plainTiles(5, 5);
    tiles[0][0] = 24;
    start(movePuzzle(tiles));
    swap(2, 4, 3, 4);
    ASSERT_EQ(game::CellSpider::getTurnCounter(), 1);
    for (int hit = 0; hit < 3; ++hit) game::CellSpider::hitInRect(field()->getCells(), 0, 0, 0, 0);
    ASSERT_TRUE(game::CellSpider::liveList().empty());
    ASSERT_TRUE(game::BoosterTurnBack::restoreFrame());
    settle();
    ASSERT_EQ(game::CellSpider::liveList().size(), 1u);
    const game::CellSpider* spider = game::CellSpider::liveList().at(0);
    EXPECT_EQ(spider->getHitPoints(), 3);
    EXPECT_EQ(spider->getCell(), field()->getCell(0, 0));
    EXPECT_EQ(field()->getCell(0, 0)->getKind(), 24);
    EXPECT_EQ(game::CellSpider::getTurnCounter(), 0);
}

}  // namespace booster_test
}  // namespace
