// Special balls: what each swapped pair sweeps, the blasts of fired specials and their chains,
// armed specials going off, and a death crystal cancelling a big sweep.

#include "BoardTestSupport.h"

#include "board/DeathCrystalChain.h"
#include "board/LevelEnd.h"
#include "board/SpecialCombinations.h"
#include "pieces/BallFactory.h"
#include "pieces/BoosterTurnBack.h"

#include <array>
#include <sstream>

namespace {
namespace special_combination_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

LevelSetup puzzle(const Rows& balls)
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = boardtest::plainTiles(static_cast<int>(balls.size()), static_cast<int>(balls[0].size()));
    setup.crysMap = balls;
    return setup;
}

/// Level files hold plain codes only: the special balls of `codes` (100 and above) stand on a
/// placeholder colour 6 in the level and are put in place once the board is built.
class SpecialsTest : public BoardTest {
protected:
    void startWith(const Rows& codes, bool play = true)
    {
        Rows map = codes;
        std::vector<std::array<int, 3>> specials;
        for (std::size_t r = 0; r < map.size(); ++r) {
            for (std::size_t c = 0; c < map[r].size(); ++c) {
                if (map[r][c] < 100) continue;
                specials.push_back({static_cast<int>(c), static_cast<int>(r), map[r][c]});
                map[r][c] = 6;
            }
        }
        start(puzzle(map), play);
        for (const auto& [column, row, code] : specials) place(column, row, code);
    }
    void place(int column, int row, int code)
    {
        field()->getCell(column, row)->removeBall();
        field()->placeBall(game::createBallByCode(code), column, row);
    }
};

/// A 5 x 5 board of shifted colour rows (no line anywhere, one move in the bottom row, so the
/// puzzle neither ends nor reshuffles at start) with `a` at (2, 2) and `b` at (3, 2).
Rows diagonalBoard(int a, int b)
{
    Rows rows = {{1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, {3, 4, 0, 0, 2}, {4, 5, 1, 2, 3}, {5, 5, 1, 5, 4}};
    rows[2][2] = a;
    rows[2][3] = b;
    return rows;
}

/// The cells of a combination as text: "x" a swept ball, "e" a swept empty cell, "." neither.
std::string sweptMask(const game::BubbleCombinations& combination, int columns, int rows)
{
    std::vector<std::string> lines(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
    for (const game::BubblePosition& p : combination.balls) lines[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.column)] = 'x';
    if (combination.hasEmptyCells()) {
        for (const game::BubblePosition& p : const_cast<game::BubbleCombinations&>(combination).getEmptyCells()) {
            lines[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.column)] = 'e';
        }
    }
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "/") + line;
    return text;
}

struct PairCase {
    const char* name;
    int a;  // code of the first (clicked) ball, at (2, 2)
    int b;  // code of the second (moved) ball, at (3, 2)
    const char* combination;  // name, or null for no combination
    const char* swept;
    int superMode;
};

class SpecialPairs : public SpecialsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(SpecialPairs, a_swapped_pair_makes_its_combination_and_sweeps_its_area)
{
    const PairCase& c = GetParam();
    startWith(diagonalBoard(c.a, c.b), false);
    const std::vector<game::BaseBall*> pair = {ballAt(2, 2), ballAt(3, 2)};
    game::BubbleCombinations* combination = game::findSwapCombination(field()->getCells(), pair, false);
    if (c.combination == nullptr) {
        EXPECT_EQ(combination, nullptr);
        return;
    }
    ASSERT_NE(combination, nullptr);
    EXPECT_EQ(combination->name, c.combination);
    EXPECT_EQ(sweptMask(*combination, 5, 5), c.swept);
    EXPECT_EQ(combination->superMode, c.superMode);
    EXPECT_EQ(combination->triggerColumn, 3) << "the moved ball's cell triggers";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SpecialPairs,
    ::testing::Values(
        PairCase{"two_lines", 101, 152, "SUPER 4+4", "...x./...x./xxxxx/...x./...x.", -1},
        PairCase{"line_and_bomb", 203, 101, "SUPER T+4", "..xxx/xxxxx/xxxxx/xxxxx/..xxx", -1},
        PairCase{"two_bombs", 201, 202, "SUPER T+T", "...../.xxxx/.xxxx/.xxxx/.....", -1},
        PairCase{"cube_and_bomb", 555, 201, "SUPER 5+T", "x..../....x/..xx./..x../..x..", 2},
        PairCase{"cube_and_line", 555, 151, "SUPER 5+4", "x..../....x/..xx./..x../..x..", 1},
        PairCase{"two_cubes", 555, 555, "SUPER 5+5", "xxxxx/xxxxx/xxxxx/xxxxx/xxxxx", -1},
        PairCase{"cube_and_plain_ball", 1, 555, "SUPER 5", "x..../....x/..xx./..x../..x..", -1},
        PairCase{"colour_pot_and_plain_ball", 18, 1, "ColorPot", "...../...../..x../...../.....", 5},
        PairCase{"coloured_crystal_and_plain_ball", 19, 1, "", "...../...../..x../...../.....", -1},
        PairCase{"cube_and_butterfly", 555, 1001, nullptr, "", 0},
        PairCase{"colour_pot_and_line", 18, 101, nullptr, "", 0},
        PairCase{"two_plain_balls", 1, 2, nullptr, "", 0}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST_F(SpecialsTest, a_sweep_past_the_board_edge_keeps_to_the_board_and_lists_empty_cells)
{
    Rows balls = diagonalBoard(3, 201);
    balls[2][4] = 202;
    startWith(balls, false);
    field()->getCell(4, 1)->removeBall();
    const std::vector<game::BaseBall*> pair = {ballAt(3, 2), ballAt(4, 2)};
    game::BubbleCombinations* combination = game::findSwapCombination(field()->getCells(), pair, false);
    ASSERT_NE(combination, nullptr);
    EXPECT_EQ(sweptMask(*combination, 5, 5), "...../..xxe/..xxx/..xxx/.....");
}

/// Fires the special at `cell` on a fresh claim grid; the events it made (released after).
struct BlastRun {
    explicit BlastRun(const game::CellGrid& grid, game::BubblePosition cell) : claims(game::makeClaimGrid(grid))
    {
        game::activateSpecialBall(grid, claims, cell, 0, false, 0, events);
    }
    ~BlastRun()
    {
        for (game::AnimationEvent* event : events) event->release();
    }
    const game::AnimationEvent* at(int column, int row) const
    {
        for (const game::AnimationEvent* event : events) {
            if (event->column == column && event->row == row) return event;
        }
        return nullptr;
    }
    game::ClaimGrid claims;
    std::vector<game::AnimationEvent*> events;
};

TEST_F(SpecialsTest, a_line_blast_that_reaches_a_bomb_arms_it_and_chains_its_square_once_per_cell)
{
    Rows balls = diagonalBoard(3, 201);
    balls[2][0] = 101;
    startWith(balls, false);
    BlastRun blast(field()->getCells(), {0, 2});
    // The row (5 cells) and the bomb's square less the three row cells already claimed.
    EXPECT_EQ(blast.events.size(), 11u);
    const game::AnimationEvent* bomb = blast.at(3, 2);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->type, game::AnimationEvent::kTransform);
    EXPECT_EQ(bomb->newKind, game::BallKind::kFiredBomb);
    EXPECT_EQ(bomb->delay, 1);
    EXPECT_TRUE(bomb->sweepHorizontal);
    ASSERT_NE(blast.at(3, 1), nullptr);
    EXPECT_EQ(blast.at(3, 1)->delay, 1) << "the chained square starts one tick later";
    EXPECT_EQ(blast.at(3, 1)->origin, ballAt(3, 2));
}

TEST_F(SpecialsTest, a_line_blast_stops_at_the_reflectors_on_either_side)
{
    Rows balls = diagonalBoard(101, 2);
    balls[2][0] = 12;
    balls[2][4] = 12;
    startWith(balls, false);
    BlastRun blast(field()->getCells(), {2, 2});
    EXPECT_EQ(blast.events.size(), 3u);
    EXPECT_EQ(blast.at(0, 2), nullptr);
    EXPECT_EQ(blast.at(4, 2), nullptr);
}

TEST_F(SpecialsTest, a_colour_cube_blast_takes_one_colour_and_does_nothing_without_playable_colours)
{
    startWith(diagonalBoard(555, 1), false);
    BlastRun blast(field()->getCells(), {2, 2});
    ASSERT_FALSE(blast.events.empty());
    const int colour = ballAt(blast.events[0]->column, blast.events[0]->row)->getColour();
    for (const game::AnimationEvent* event : blast.events) {
        EXPECT_EQ(ballAt(event->column, event->row)->getColour(), colour);
        EXPECT_EQ(event->getSourceBall(), ballAt(2, 2));
        EXPECT_EQ(event->delay, 24);
    }
    EXPECT_EQ(game::pickRandomBoardColour({{field()->getCell(2, 2)}}), 0);
}

struct TimerCase {
    const char* name;
    int code;
    int countdown;
    const char* swept;  // empty: not found
};

class TimerBooms : public SpecialsTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerBooms, an_armed_ball_goes_off_over_its_area_only_when_its_countdown_is_zero)
{
    const TimerCase& c = GetParam();
    startWith(diagonalBoard(c.code, 1), false);
    ballAt(2, 2)->setCountdown(c.countdown);
    game::BubbleCombinations* boom = game::findTimerBoom(field()->getCells(), 2, 2);
    if (*c.swept == '\0') {
        EXPECT_EQ(boom, nullptr);
        return;
    }
    ASSERT_NE(boom, nullptr);
    EXPECT_TRUE(boom->forced);
    EXPECT_EQ(boom->name, "Timer Boom #" + std::to_string(ballAt(2, 2)->getSpecialKind()));
    EXPECT_EQ(sweptMask(*boom, 5, 5), c.swept);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimerBooms,
    ::testing::Values(TimerCase{"armed_bomb", 1201, 0, "...../.xxx./.xxx./.xxx./....."},
                      TimerCase{"armed_horizontal_line", 1101, 0, "...../...../xxxxx/...../....."},
                      TimerCase{"armed_vertical_line", 1151, 0, "..x../..x../..x../..x../..x.."},
                      TimerCase{"counting_down", 1201, 2, ""},
                      TimerCase{"plain_bomb", 201, 0, ""}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

TEST_F(SpecialsTest, two_swapped_line_balls_clear_the_moved_balls_row_and_column_and_score_on_the_trigger)
{
    startWith(diagonalBoard(101, 152));
    swap(3, 2, 2, 2);  // the vertical line ball moves to (2, 2)
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 1);
    EXPECT_GE(game::GGame::getInstance()->getScore(), 1020);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(ballAt(2, row), nullptr) << "row " << row;
    EXPECT_EQ(countKind(1) + countKind(2), 0);
}

TEST_F(SpecialsTest, two_swapped_bombs_go_off_again_as_armed_bombs_in_the_next_pass)
{
    Rows balls = {{1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 1}, {3, 4, 5, 6, 1, 2}, {4, 5, 201, 202, 2, 3},
                  {5, 6, 1, 2, 3, 4}, {6, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}};
    startWith(balls);
    swap(2, 3, 3, 3);
    EXPECT_EQ(countKind(game::BallKind::kBomb) + countKind(game::BallKind::kFiredBomb), 0);
    // The pair's rectangle (4 x 3) and then two 3 x 5 blocks in rows 1..5 clear at least 4 x 5
    // cells; the columns 1..4 of the top rows are empty after the fall.
    int empty = 0;
    for (const auto& rowCells : field()->getCells()) {
        for (const game::BubbleCell* cell : rowCells) empty += cell->getBallRaw() == nullptr ? 1 : 0;
    }
    EXPECT_GE(empty, 20);
}

TEST_F(SpecialsTest, a_bomb_armed_after_a_pair_of_bombs_went_off_goes_off_over_its_own_square)
{
    Rows balls = {{1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 1}, {3, 4, 5, 6, 1, 2}, {4, 5, 201, 202, 2, 3},
                  {5, 6, 1, 2, 3, 4}, {6, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}};
    startWith(balls);
    const game::BaseBall* pair[] = {ballAt(2, 3), ballAt(3, 3)};
    swap(2, 3, 3, 3);
    ASSERT_EQ(countKind(game::BallKind::kBomb) + countKind(game::BallKind::kFiredBomb), 0);
    // Later moves let go of the undo snapshots that still showed the pair.
    game::BoosterTurnBack::clear();
    run(0.5);
    // The pair is known by its balls, so they stay allocated while it is remembered: a ball made
    // later can never take the address of one of them and pass for it.
    for (const game::BaseBall* ball : pair) {
        EXPECT_FALSE(holdsBall(ball));
        EXPECT_GE(ball->getReferenceCount(), 1u);
    }
    // A bomb made and armed later in the middle of the board sweeps its own 3 x 3 square.
    const int column = 2, row = 3;
    place(column, row, 1201);
    ASSERT_EQ(ballAt(column, row)->getCountdown(), 0);
    game::BubbleCombinations* boom = game::findTimerBoom(field()->getCells(), column, row);
    ASSERT_NE(boom, nullptr);
    std::vector<game::BubblePosition> swept = boom->balls;
    if (boom->hasEmptyCells()) {
        for (const game::BubblePosition& p : boom->getEmptyCells()) swept.push_back(p);
    }
    EXPECT_EQ(swept.size(), 9u);
    for (const game::BubblePosition& p : swept) {
        EXPECT_LE(std::abs(p.column - column), 1) << p.column << "," << p.row;
        EXPECT_LE(std::abs(p.row - row), 1) << p.column << "," << p.row;
    }
}

TEST_F(SpecialsTest, a_death_crystal_in_a_swept_row_cancels_the_sweep_loses_the_level_and_spreads)
{
    Rows balls = diagonalBoard(101, 152);
    balls[0][2] = 16;
    startWith(balls);
    swap(3, 2, 2, 2);
    EXPECT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathCrystals);
    run(4.0);
    EXPECT_EQ(countKind(game::BallKind::kDeathCrystal), 25) << "every ball linked to the crystal turns";
}

// The turn-back bought after a crystal went off brings the board from before the move and ends
// the chain: the crystals spread no further and hold none of the balls the undo took away.
TEST_F(SpecialsTest, the_turn_back_after_a_death_crystal_went_off_brings_the_board_back_and_ends_the_chain)
{
    Rows balls = diagonalBoard(101, 152);
    balls[0][2] = 16;
    balls[3][2] = 3;  // no line on the board before the move
    startWith(balls);
    const std::string before = board();
    swap(3, 2, 2, 2);
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kDeathCrystals);
    run(0.3);  // the chain under way
    ASSERT_GT(countKind(game::BallKind::kDeathCrystal), 1);
    ASSERT_TRUE(game::BubbleMain::getInstance()->turnBack());
    run(2.0);
    settle();
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_EQ(board(), before);
}

TEST_F(SpecialsTest, disarmed_death_crystals_no_longer_stop_a_sweep)
{
    Rows balls = diagonalBoard(101, 152);
    balls[0][2] = 16;
    startWith(balls, false);
    game::disarmDeathCrystals();
    EXPECT_EQ(countKind(game::BallKind::kDeathCrystal), 0);
    const std::vector<game::BaseBall*> pair = {ballAt(3, 2), ballAt(2, 2)};
    EXPECT_NE(game::findSwapCombination(field()->getCells(), pair, true), nullptr);
}


/// What later play reads of a cell and its ball, as text: the cell's kind, the ball's colour,
/// kind, countdown, roll direction and activation look.
std::string playState(const game::BubbleField& board)
{
    std::ostringstream out;
    for (const auto& rowCells : board.getCells()) {
        for (const game::BubbleCell* cell : rowCells) {
            out << cell->getKind();
            if (const game::BaseBall* ball = cell->getBallRaw()) {
                const game::BubblePosition roll = ball->getRollDirection();
                out << ':' << ball->getColour() << ':' << ball->getSpecialKind() << ':' << ball->getCountdown() << ':'
                    << roll.column << ',' << roll.row << ':' << ball->getSpecAnimation();
            }
            out << ' ';
        }
        out << '\n';
    }
    return out.str();
}

/// Asks the board about every swap of neighbours, as a player looking for a move does.
void scanEverySwap(const game::BubbleField& board)
{
    const game::CellGrid& grid = board.getCells();
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            const game::BubblePosition a(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
            for (const game::BubblePosition b : {game::BubblePosition(a.column + 1, a.row),
                                                 game::BubblePosition(a.column, a.row + 1)}) {
                if (b.row >= static_cast<std::int32_t>(grid.size()) ||
                    b.column >= static_cast<std::int32_t>(grid[r].size())) {
                    continue;
                }
                game::BaseBall* first = grid[r][c]->getBall();
                game::BaseBall* second = grid[static_cast<std::size_t>(b.row)][static_cast<std::size_t>(b.column)]->getBall();
                if (first == nullptr || second == nullptr) continue;
                const std::vector<game::BaseBall*> pair{second, first};
                game::wouldSwapMatch(a, b, grid, &pair);
            }
        }
    }
}

struct ScanCase {
    const char* name;
    int a;  // code at (2, 2)
    int b;  // code at (3, 2)
    bool wheel;          // the ball at (3, 2) becomes a wheel
    bool armedCountdown;  // the ball at (2, 2) is armed with its countdown run out
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class SwapScans : public SpecialsTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(SwapScans, asking_about_every_swap_leaves_the_board_and_the_random_draws_as_they_were)
{
    const ScanCase& c = GetParam();
    startWith(diagonalBoard(c.a, c.b), false);
    if (c.wheel) ballAt(3, 2)->setSpecialKind(game::BallKind::kWheel, false);
    if (c.armedCountdown) ballAt(2, 2)->setCountdown(0);
    const std::string before = playState(*field());
    game::GameRandom::seed(99);
    const std::uint32_t nextDraw = game::GameRandom::nextRaw();
    game::GameRandom::seed(99);

    scanEverySwap(*field());

    EXPECT_EQ(playState(*field()), before);
    EXPECT_EQ(game::GameRandom::nextRaw(), nextDraw) << "a swap test drew a random number";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SwapScans,
    ::testing::Values(ScanCase{"two_lines", 101, 152, false, false},
                      ScanCase{"line_and_bomb", 203, 101, false, false},
                      ScanCase{"two_bombs", 201, 202, false, false},
                      ScanCase{"wheel_and_plain_ball", 1, 2, true, false},
                      ScanCase{"armed_colour_cube", 1555, 1, false, true},
                      ScanCase{"armed_bomb", 1201, 1, false, true}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST_F(SpecialsTest, a_bomb_asked_about_as_part_of_a_pair_of_bombs_later_goes_off_alone_over_its_own_area)
{
    startWith(diagonalBoard(201, 202), false);
    scanEverySwap(*field());
    // Hit by a blast, the bomb is armed; the pair it was only asked about does not widen it.
    ballAt(2, 2)->setSpecialKind(game::BallKind::kFiredBomb, false);
    ballAt(2, 2)->setCountdown(0);
    game::BubbleCombinations* boom = game::findTimerBoom(field()->getCells(), 2, 2);
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(sweptMask(*boom, 5, 5), "...../.xxx./.xxx./.xxx./.....");
}

}  // namespace special_combination_test
}  // namespace
