/*
 * Finds a swap the player could make and hints at it on the balls of the cells involved.
 * findMove() tries neighbour swaps on a copy of the cell grid through findAt(), which leaves its
 * result in the shared list `cells`; showHint() and stopHint() then act on whatever balls those
 * cells hold at that moment. A text signature of the board is kept beside the list, so that
 * findMove() can hand back the same cells when the signature still matches. scheduleHint() only
 * delays showHint(), so the list has to be filled by findMove() or setCells() before the delay
 * runs out.
 */
#include "board/BubbleSuggest.h"

#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/MatchFinder.h"
#include "pieces/BaseBall.h"
#include "shell/Tools.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"

namespace game {

namespace {
namespace bubble_suggest {

// Each step has its opposite in the list, so findAt() meets a line that ends at the moved ball
// from either side.
const BubblePosition kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

/// Swaps each entry with a random later one; fewer than two entries stay as they are.
void shuffle(std::vector<std::int32_t>& values)
{
    // Writing the bound as i + 1 < size() keeps an empty list out of the loop, where size() - 1
    // would wrap round. An entry may also draw itself (k = 0) and stay in place.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const auto k = static_cast<std::size_t>(Tools::randomInt(static_cast<int>(values.size() - i)));
        std::swap(values[i], values[i + k]);
    }
}

// Takes the column first although the grid is indexed by row first. Null stands for a place off
// the board, so callers can step past an edge without testing for it.
BubbleCell* at(const CellGrid& copy, std::int32_t column, std::int32_t row)
{
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= copy.size()) return nullptr;
    const auto& cells = copy[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : nullptr;
}

}  // namespace bubble_suggest
}  // namespace

BubbleSuggest::BubbleSuggest(BubbleField* forField) : field(forField) {}

void BubbleSuggest::scheduleHint(std::int32_t delayMs)
{
    stopHint();
    // A delay of 0 selects the default; 1500 gives 1.5 seconds.
    const float seconds = static_cast<float>(delayMs != 0 ? delayMs : kDefaultHintDelayMs) / 1000.0f;
    engine::Action* timer = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(seconds), engine::CallFunc::create([this] { showHint(); }));
    timer->setTag(kHintTimerTag);
    runAction(timer);
}

void BubbleSuggest::showHint()
{
    // Any other hint timer still waiting on this node is dropped here, so it cannot show the hint
    // again later.
    stopAllActions();
    for (BubbleCell* cell : cells) {
        // The ball is looked up now, not when the move was found, since the cell may have lost it
        // in between.
        if (BaseBall* ball = cell->getBall()) ball->showHint(true);
    }
}

// Clears the hint from the balls but keeps both the list and a running timer.
void BubbleSuggest::stopHint()
{
    for (BubbleCell* cell : cells) {
        if (BaseBall* ball = cell->getBall()) ball->showHint(false);
    }
}

// Ends the wait only: a hint already on the balls stays until stopHint().
void BubbleSuggest::stopHintTimer() { stopAllActions(); }

void BubbleSuggest::setCells(const std::vector<BubbleCell*>& list)
{
    cells = list;
    // Stored together with the list, so findMove() returns these cells for as long as the board
    // reads the same.
    signature = boardSignature();
}

std::string BubbleSuggest::boardSignature() const
{
    std::string text;
    for (const auto& rowCells : field->getCells()) {
        for (const BubbleCell* cell : rowCells) {
            // A cell of kind 1 holding a ball of colour 3 and special kind 0 adds "1,3,0|", an
            // empty one "1,-|". The separators keep 1,12 apart from 11,2.
            text += std::to_string(cell->getKind()) + ",";
            if (const BaseBall* ball = cell->getBall()) {
                text += std::to_string(ball->getColour()) + "," + std::to_string(ball->getSpecialKind());
            } else {
                text += "-";
            }
            text += "|";
        }
    }
    return text;
}

bool BubbleSuggest::hasColourAt(const CellGrid& copy, std::int32_t column, std::int32_t row,
                                std::int32_t colour) const
{
    // Two balls sharing a colour that is not plain never count as a line.
    if (!BallColour::isPlain(colour)) return false;
    const BubbleCell* cell = bubble_suggest::at(copy, column, row);
    const BaseBall* ball = cell != nullptr ? cell->getBall() : nullptr;
    return ball != nullptr && ball->getColour() == colour;
}

// Expects `cells` to be empty, because a non-empty list is its sign of success. On success the
// copy stays swapped; on failure it is put back for the next try.
bool BubbleSuggest::findAt(CellGrid& copy, std::int32_t column, std::int32_t row, std::int32_t dx, std::int32_t dy)
{
    using bubble_suggest::at;
    const std::int32_t c2 = column + dx;
    const std::int32_t r2 = row + dy;
    BubbleCell* first = at(copy, column, row);
    BubbleCell* second = at(copy, c2, r2);
    if (first == nullptr || second == nullptr || !first->hasMovableBall() || !second->hasMovableBall()) {
        return false;
    }
    // Only the cell pointers in the copy trade places, so the real board is untouched and the
    // cells reported are the real ones. From here `a` is the first cell at its new place and `b`
    // the second cell, now at (column, row).
    std::swap(copy[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
              copy[static_cast<std::size_t>(r2)][static_cast<std::size_t>(c2)]);
    BubbleCell* a = at(copy, c2, r2);
    BubbleCell* b = at(copy, column, row);
    const BaseBall* ballA = a->getBall();
    const BaseBall* ballB = b->getBall();
    if (ballA != nullptr && ballB != nullptr) {
        const std::int32_t kA = ballA->getSpecialKind();
        const std::int32_t kB = ballB->getSpecialKind();
        if (ballA->isActivatableSpecial() && ballB->isActivatableSpecial()) {
            cells = {a, b};
        } else if (kA == BallKind::kColourCube && kB != BallKind::kButterfly &&
                   (ballB->isRecolourable() || kB == BallKind::kColourCube)) {
            cells = {a};
        } else if (kA == BallKind::kColourPot && kB == 0 && !ballB->isIngredient()) {
            cells = {a};
        } else if (kA == BallKind::kColouredCrystal && ballB->isRecolourable()) {
            cells = {a};
        } else {
            // Only the ball arriving at (column, row) is tested for a line. The other ball gets
            // its turn when findMove() tries the same pair from the other end.
            const std::int32_t f = ballB->getColour();
            for (const BubblePosition& d : bubble_suggest::kDirections) {
                if (!hasColourAt(copy, column + d.column, row + d.row, f)) continue;
                BubbleCell* next = at(copy, column + d.column, row + d.row);
                // With the ball arriving at column 3 and a step of one column to the right, this
                // tests columns 4 and 5; the next test takes columns 2 and 4, with the ball in the
                // middle.
                if (hasColourAt(copy, column + 2 * d.column, row + 2 * d.row, f)) {
                    cells = {at(copy, column + 2 * d.column, row + 2 * d.row), next, b};
                    break;
                }
                if (hasColourAt(copy, column - d.column, row - d.row, f)) {
                    cells = {at(copy, column - d.column, row - d.row), next, b};
                    break;
                }
            }
        }
    }
    if (!cells.empty()) return true;
    std::swap(copy[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
              copy[static_cast<std::size_t>(r2)][static_cast<std::size_t>(c2)]);
    return false;
}

std::vector<BubbleCell*> BubbleSuggest::findMove()
{
    std::string current;
    if (!cells.empty()) {
        current = boardSignature();
        if (current == signature) return cells;
    }
    cells.clear();
    // Copies the pointers, not the cells, which lets findAt() rearrange the grid freely.
    CellGrid copy = field->getCells();
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> columns;
    for (std::size_t r = 0; r < copy.size(); ++r) rows.push_back(static_cast<std::int32_t>(r));
    if (!copy.empty()) {
        // Column numbers come from the first row; where another row is shorter, at() returns null
        // and the place is skipped.
        for (std::size_t c = 0; c < copy[0].size(); ++c) columns.push_back(static_cast<std::int32_t>(c));
    }
    // The search stops at its first hit, so the shuffled order varies which of several moves is
    // shown.
    bubble_suggest::shuffle(rows);
    bubble_suggest::shuffle(columns);
    for (std::int32_t row : rows) {
        for (std::int32_t column : columns) {
            for (const BubblePosition& d : bubble_suggest::kDirections) {
                if (findAt(copy, column, row, d.column, d.row)) {
                    signature = current;
                    return cells;
                }
            }
        }
    }
    // A wheel rolls off with whatever ball is swapped into it, and a colour cube goes off when
    // swapped into a reflector as into any ball: a board with no other move still has those, and
    // the hint shows the wheel or the cube.
    for (std::int32_t row : rows) {
        for (std::int32_t column : columns) {
            // The copy is in board order again here, as every failed findAt() has undone its swap.
            BubbleCell* lead = bubble_suggest::at(copy, column, row);
            if (lead == nullptr || !lead->hasMovableBall()) continue;
            const std::int32_t kind = lead->getBall()->getSpecialKind();
            if (kind != BallKind::kWheel && kind != BallKind::kColourCube) continue;
            for (const BubblePosition& d : bubble_suggest::kDirections) {
                const BubbleCell* partner = bubble_suggest::at(copy, column + d.column, row + d.row);
                if (partner == nullptr || !partner->hasMovableBall()) continue;
                if (kind == BallKind::kWheel || partner->getBall()->getSpecialKind() == BallKind::kReflector) {
                    cells = {lead};
                    signature = current;
                    return cells;
                }
            }
        }
    }
    // Reached with `cells` empty: the caller reads an empty list as no move left.
    signature = current;
    return cells;
}

// Looks for a pattern already standing on the board, without trying a swap, and so reads the
// field's grid directly.
bool BubbleSuggest::hasMatchOnBoard() const
{
    // Every window origin inside the board, each tried once: the windows that contain a cell
    // are exactly those whose origin lies inside the board.
    const CellGrid& grid = field->getCells();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            if (findPatternAt(grid, static_cast<std::int32_t>(j), static_cast<std::int32_t>(i), true) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace game
