/*
 * Finds the swaps open to a bot on the current board and picks one by a heuristic score with a
 * little random noise. chooseMove() takes the list from legalMoves(), which narrows neighbouring
 * pairs by cheap tests before asking the game's own matcher, and has moveValue() score each entry.
 * The scoring moves no balls: it works out the colours after a swap through a lookup that
 * exchanges the two cells. Goals come from the global game object, which must exist before a move
 * is scored. Moves can also be written as text and parsed back.
 */
#include "BotStrategy.h"

#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/MatchFinder.h"
#include "board/SideGoals.h"
#include "pieces/BallKinds.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"

#include <algorithm>
#include <cstdio>

namespace level_bot {

namespace {
namespace strategy {

using game::BaseBall;
using game::BubbleCell;
using game::BubbleField;

// A view of the field with its size. It keeps a reference, so it must not outlive the field.
// Lookups outside the grid give null, which lets the scans below run past an edge without bounds
// tests of their own.
struct Board {
    const BubbleField& field;
    std::int32_t rows;
    std::int32_t columns;

    const BubbleCell* cell(std::int32_t c, std::int32_t r) const
    {
        if (c < 0 || r < 0 || c >= columns || r >= rows) return nullptr;
        return field.getCells()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    const BaseBall* ball(std::int32_t c, std::int32_t r) const
    {
        const BubbleCell* at = cell(c, r);
        // A ball in a blocking cell is treated as absent, so such a cell ends a run of colours.
        return at != nullptr && !at->isBlockingKind() ? at->getBallRaw() : nullptr;
    }
};

Board boardOf(const BubbleField& field)
{
    const auto& cells = field.getCells();
    const std::int32_t rows = static_cast<std::int32_t>(cells.size());
    // The width is taken from the first row, so the rows must be equally long. An empty field gets
    // width 0 without touching front().
    const std::int32_t columns = rows > 0 ? static_cast<std::int32_t>(cells.front().size()) : 0;
    return Board{field, rows, columns};
}

// True also guarantees that the position is on the board and getBall() is not null; legalMoves()
// relies on this when it fetches the two balls.
bool canSwipe(const Board& board, std::int32_t c, std::int32_t r)
{
    const BubbleCell* cell = board.cell(c, r);
    if (cell == nullptr || cell->isAntiMoveKind() || !cell->isMovableKind()) return false;
    const BaseBall* ball = cell->getBall();
    return ball != nullptr && ball->isIdle();
}

// The colour a ball lines up with, or 0.
std::int32_t lineColour(const BaseBall* ball)
{
    if (ball == nullptr) return 0;
    const std::int32_t colour = ball->getColour();
    return game::BallColour::isPlain(colour) ? colour : 0;
}

bool isFiringSpecial(const BaseBall* ball)
{
    if (ball == nullptr) return false;
    const std::int32_t kind = ball->getSpecialKind();
    return kind == game::BallKind::kHorizontalLine || kind == game::BallKind::kVerticalLine ||
           kind == game::BallKind::kBomb || kind == game::BallKind::kColourCube;
}

// Signed because it also serves as an offset, as in the neighbour steps with -1.
struct Cell {
    std::int32_t column;
    std::int32_t row;
};

// Both the colour and the kind must be plain. Other balls skip the quick line test and go straight
// to the board's matcher.
bool isPlainBall(const BaseBall* ball)
{
    return ball != nullptr && lineColour(ball) != 0 && ball->getSpecialKind() == game::BallKind::kPlain;
}

// True when swapping two plain balls lines up three of a colour through either cell: the quick
// test before the board's own, which scans the whole board.
bool mayLineUp(const Board& board, const Cell& a, const Cell& b)
{
    // Both balls must be plain, so neither colour is 0. With 0, empty and off-board cells would
    // count as matching.
    const std::int32_t colourA = lineColour(board.ball(a.column, a.row));
    const std::int32_t colourB = lineColour(board.ball(b.column, b.row));
    auto colourAt = [&](std::int32_t c, std::int32_t r) {
        if (c == a.column && r == a.row) return colourB;
        if (c == b.column && r == b.row) return colourA;
        return lineColour(board.ball(c, r));
    };
    // Either end can complete a line, so both are tried, each with the colour it receives.
    for (const Cell& at : {a, b}) {
        const std::int32_t colour = colourAt(at.column, at.row);
        for (int axis = 0; axis < 2; ++axis) {
            int run = 1;
            for (int sign : {1, -1}) {
                // Two cells each way suffice to find three in a row. With colours 2, 2 to the left
                // of a cell that receives 2, the run goes from 1 to 3. The first different colour
                // ends that direction, so cells beyond a gap do not count.
                for (int k = 1; k <= 2; ++k) {
                    const std::int32_t c = at.column + (axis == 0 ? sign * k : 0);
                    const std::int32_t r = at.row + (axis == 1 ? sign * k : 0);
                    if (colourAt(c, r) != colour) break;
                    ++run;
                }
            }
            if (run >= 3) return true;
        }
    }
    return false;
}

}  // namespace strategy
}  // namespace

// Writes column before row, as in "3,4>4,4" for a swap of column 3 with column 4 in row 4.
std::string moveText(const Move& move)
{
    return std::to_string(move.fromColumn) + "," + std::to_string(move.fromRow) + ">" +
           std::to_string(move.toColumn) + "," + std::to_string(move.toRow);
}

bool parseMove(const std::string& text, Move& move)
{
    int a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    // The extra %c detects trailing text: "3,4>4,4" converts four items, "3,4>4,4x" five and
    // "3,4>4" three, so only the first is accepted. On failure `move` keeps its value. Whether the
    // cells exist on a board is not tested.
    if (std::sscanf(text.c_str(), "%d,%d>%d,%d%c", &a, &b, &c, &d, &tail) != 4) return false;
    move = Move{a, b, c, d};
    return true;
}

std::vector<Move> legalMoves(const game::BubbleField& field)
{
    using namespace strategy;
    const Board board = boardOf(field);
    std::vector<Move> moves;
    for (std::int32_t r = 0; r < board.rows; ++r) {
        for (std::int32_t c = 0; c < board.columns; ++c) {
            if (!canSwipe(board, c, r)) continue;
            // Looking only towards higher columns and rows lists each neighbouring pair once; the
            // reverse swap is the same move.
            static const Cell kSteps[] = {{1, 0}, {0, 1}};
            for (const Cell& step : kSteps) {
                const std::int32_t c2 = c + step.column;
                const std::int32_t r2 = r + step.row;
                if (!canSwipe(board, c2, r2)) continue;
                BaseBall* first = board.cell(c, r)->getBall();
                BaseBall* second = board.cell(c2, r2)->getBall();
                // Spares the costly matcher for two plain balls that cannot line up. A pair with
                // any other ball must pass through, because it may be a valid swap without a line.
                if (isPlainBall(first) && isPlainBall(second) && !mayLineUp(board, {c, r}, {c2, r2})) continue;
                const std::vector<BaseBall*> pair{second, first};
                if (game::wouldSwapMatch({c, r}, {c2, r2}, field.getCells(), &pair)) {
                    moves.push_back(Move{c, r, c2, r2});
                }
            }
        }
    }
    return moves;
}

// Expects a move from legalMoves(): a swap that forms no line is scored as a special swap, not as
// an invalid one.
double moveValue(const game::BubbleField& field, const Move& move)
{
    using namespace strategy;
    const Board board = boardOf(field);
    const game::GGame* level = game::GGame::getInstance();
    const BaseBall* a = board.ball(move.fromColumn, move.fromRow);
    const BaseBall* b = board.ball(move.toColumn, move.toRow);
    // The colours after the swap.
    auto colourAt = [&](std::int32_t c, std::int32_t r) {
        if (c == move.fromColumn && r == move.fromRow) return lineColour(b);
        if (c == move.toColumn && r == move.toRow) return lineColour(a);
        return lineColour(board.ball(c, r));
    };
    std::vector<Cell> matched;
    double value = 0;
    for (const Cell& at : {Cell{move.fromColumn, move.fromRow}, Cell{move.toColumn, move.toRow}}) {
        const std::int32_t colour = colourAt(at.column, at.row);
        // Needed for the loop below to end. Off-board cells also have colour 0, so a search for 0
        // would run on past the edge forever; any other colour stops there at the latest.
        if (colour == 0) continue;
        int runs[2] = {1, 1};
        std::vector<Cell> lines[2];
        for (int axis = 0; axis < 2; ++axis) {
            lines[axis].push_back(at);
            for (int sign : {1, -1}) {
                for (int k = 1;; ++k) {
                    const std::int32_t c = at.column + (axis == 0 ? sign * k : 0);
                    const std::int32_t r = at.row + (axis == 1 ? sign * k : 0);
                    if (colourAt(c, r) != colour) break;
                    ++runs[axis];
                    lines[axis].push_back({c, r});
                }
            }
        }
        const int longest = std::max(runs[0], runs[1]);
        // Only the highest tier counts. Runs of 4 and 3 crossing give 10, not 6, and a plain run
        // of three gets no bonus beyond its cells.
        if (longest >= 5) value += 15;
        else if (runs[0] >= 3 && runs[1] >= 3) value += 10;
        else if (longest == 4) value += 6;
        for (int axis = 0; axis < 2; ++axis) {
            // The start cell is in both lines, so crossing runs of 3 and 3 add six entries for
            // five cells, and the shared cell weighs double.
            if (runs[axis] >= 3) matched.insert(matched.end(), lines[axis].begin(), lines[axis].end());
        }
    }
    if (matched.empty()) value += isFiringSpecial(a) && isFiringSpecial(b) ? 30 : 14;  // a special swap
    value += static_cast<double>(matched.size());

    const std::string& type = level->type;
    const std::int32_t goalColour = game::sideGoalColour();
    const std::int32_t goalColour2 = game::sideGoalSecondColour();
    const std::string& obstacleGoal = level->collectionModeBlocksType;
    for (const Cell& at : matched) {
        // No null test is needed: a matched cell has a non-zero colour, so it lies on the board.
        const BubbleCell* cell = board.cell(at.column, at.row);
        const BaseBall* ball = board.ball(at.column, at.row);
        if (isFiringSpecial(ball)) value += 6;
        if (type == game::GGame::kTypeClear && cell->isClearGoalKind()) value += 6;
        const std::int32_t colour = colourAt(at.column, at.row);
        if ((goalColour != 0 && colour == goalColour) || (goalColour2 != 0 && colour == goalColour2)) value += 3;
        if (!obstacleGoal.empty() && game::obstacleNameOfKind(cell->getKind()) == obstacleGoal) value += 5;
        if (type == game::GGame::kTypeIngredients) {
            // Looks through lower row indices for an ingredient in the same column and stops at
            // the first, so a matched cell earns this bonus at most once.
            for (std::int32_t r = at.row - 1; r >= 0; --r) {
                const BaseBall* above = board.ball(at.column, r);
                if (above != nullptr && above->isIngredient()) {
                    value += 8;
                    break;
                }
            }
        }
        static const Cell kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // An obstacle counts for each matched cell it touches, so one that borders two of them
        // adds its value twice.
        for (const Cell& d : kNeighbours) {
            const BubbleCell* next = board.cell(at.column + d.column, at.row + d.row);
            if (next == nullptr || next->isHole()) continue;
            const bool obstacle = next->isBlockingKind() || next->isAntiMoveKind();
            if (!obstacle) continue;
            value += 1.5;
            if (type == game::GGame::kTypeClear && next->isClearGoalKind()) value += 5;
            if (!obstacleGoal.empty() && game::obstacleNameOfKind(next->getKind()) == obstacleGoal) value += 5;
        }
        // A mild preference for higher row indices: of 10 rows, row 9 adds 0.27 per matched cell
        // and row 0 nothing.
        value += 0.3 * at.row / std::max(1, board.rows);
    }
    return value;
}

// Returns false and leaves `chosen` alone when there is no legal move.
bool chooseMove(const game::BubbleField& field, std::mt19937& random, Move& chosen)
{
    const std::vector<Move> moves = legalMoves(field);
    if (moves.empty()) return false;
    // The noise stays below the smallest fixed bonus of 1.5, so it mainly decides between near
    // ties: scores of 9.0 and 8.8 may come out either way.
    std::uniform_real_distribution<double> noise(0.0, 0.5);
    // Scores are never negative, so the first move always replaces this start value and `chosen`
    // is set whenever true is returned.
    double best = -1;
    for (const Move& move : moves) {
        const double value = moveValue(field, move) + noise(random);
        if (value > best) {
            best = value;
            chosen = move;
        }
    }
    return true;
}

}  // namespace level_bot
