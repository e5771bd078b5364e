/*
 * Grows frozen cells beside freeze generators and anti-freeze cells around anti-freeze generators,
 * by scanning the grid for cell kinds and changing the kind of a randomly drawn cell. Freezing
 * depends on a counter that spawnFrozenCell advances itself, while the anti-freeze step waits for
 * armAntifreezeTurn and then runs through processAntifreezeTurn. Hits passed to noteClearedCell
 * silence nearby anti-freeze generators, so they must be noted before that step. The counter, hits
 * and armed flag outlive a level, so resetFreezeSpawner has to clear them.
 */
#include "pieces/FreezeGenerators.h"

#include "board/BubbleCell.h"
#include "board/FieldMechanics.h"
#include "shell/Utils.h"

#include <algorithm>
#include <cstdlib>

namespace game {
namespace {
namespace freeze_generators {

constexpr std::int32_t kFrozen = 11;
constexpr std::int32_t kFreezeGenerator = 19;
constexpr std::int32_t kAntifreeze = 21;
constexpr std::int32_t kAntifreezeGenerator = 22;

std::int32_t freezeTurnCounter = 0;
/// Positions, not cells: a rebuilt grid (undo) must not leave dangling pointers here.
std::vector<BubblePosition> hitAntifreezeCells;
bool antifreezeArmed = false;

std::vector<BubbleCell*> cellsOfKind(const CellGrid& grid, std::int32_t kind)
{
    std::vector<BubbleCell*> cells;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (cell->getKind() == kind) cells.push_back(cell);
        }
    }
    return cells;
}

// Diagonals do not count: a step of (1, 1) fails both tests, and so does the cell itself at (0,
// 0).
bool isOrthogonalNeighbour(const BubbleCell* a, const BubbleCell* b)
{
    const int dc = std::abs(a->getColumn() - b->getColumn());
    const int dr = std::abs(a->getRow() - b->getRow());
    return (dc == 0 && dr == 1) || (dr == 0 && dc == 1);
}

std::vector<BubbleCell*> collectFreezeCandidates(const CellGrid& grid, const std::vector<BubbleCell*>& generators)
{
    std::vector<BubbleCell*> candidates;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (!cell->isConvertTarget()) continue;
            for (const BubbleCell* generator : generators) {
                if (isOrthogonalNeighbour(cell, generator)) {
                    candidates.push_back(cell);
                    // One match is enough; a cell beside two generators must be listed once, or it
                    // would weigh double in the draw.
                    break;
                }
            }
        }
    }
    return candidates;
}

BubbleCell* cellAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    // A 3 x 3 block can overhang the board: for a generator in row 0, row -1 gives null here.
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& rowCells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= rowCells.size()) return nullptr;
    return rowCells[static_cast<std::size_t>(column)];
}

void spreadAntifreeze(const CellGrid& grid)
{
    // 1-3. The generators, less those next to a cell hit this move; the hits are forgotten.
    std::vector<BubbleCell*> generators = cellsOfKind(grid, kAntifreezeGenerator);
    // A hit at column 3, row 3 drops the generators in columns 2 to 4 and rows 2 to 4, including
    // one on the hit cell itself.
    for (const BubblePosition& hit : hitAntifreezeCells) {
        generators.erase(std::remove_if(generators.begin(), generators.end(),
                                        [hit](const BubbleCell* g) {
                                            return std::abs(g->getColumn() - hit.column) <= 1 &&
                                                   std::abs(g->getRow() - hit.row) <= 1;
                                        }),
                         generators.end());
    }
    hitAntifreezeCells.clear();
    // 4. Each generator covers one random freeze target of its 3 x 3 block.
    for (const BubbleCell* generator : generators) {
        // Gathered afresh per generator, so kinds set by earlier generators in this loop are
        // already taken into account.
        std::vector<BubbleCell*> targets;
        for (std::int32_t dc = -1; dc <= 1; ++dc) {
            for (std::int32_t dr = -1; dr <= 1; ++dr) {
                BubbleCell* cell = cellAt(grid, generator->getColumn() + dc, generator->getRow() + dr);
                if (cell != nullptr && cell->isFreezeTarget()) targets.push_back(cell);
            }
        }
        if (BubbleCell* chosen = Utils::vectorRandomPopPtr(targets)) chosen->setKind(kAntifreeze);
    }
}

}  // namespace freeze_generators
}  // namespace

void resetFreezeSpawner()
{
    freeze_generators::freezeTurnCounter = 0;
    freeze_generators::hitAntifreezeCells.clear();
    freeze_generators::antifreezeArmed = false;
}

void spawnFrozenCell(const CellGrid& grid)
{
    using namespace freeze_generators;
    const std::vector<BubbleCell*> generators = getFreezeGenerators(grid);
    if (generators.empty()) return;
    // While frozen cells remain the count is held at 0, so the wait starts over once the last one
    // is gone.
    if (!cellsOfKind(grid, kFrozen).empty()) {
        freezeTurnCounter = 0;
        return;
    }
    // Two calls raise the count from 0 to 2 and the third may freeze. Without a candidate the
    // count is not reset, so the next call can try again.
    if (freezeTurnCounter > 1) {
        std::vector<BubbleCell*> candidates = collectFreezeCandidates(grid, generators);
        if (BubbleCell* chosen = Utils::vectorRandomPopPtr(candidates)) {
            chosen->setKind(kFrozen);
            freezeTurnCounter = 0;
            return;
        }
    }
    ++freezeTurnCounter;
}

std::vector<BubbleCell*> getFreezeGenerators(const CellGrid& grid)
{
    return freeze_generators::cellsOfKind(grid, freeze_generators::kFreezeGenerator);
}

BubbleCell* findNearestFreezeGenerator(const CellGrid& grid, const BubbleCell* cell)
{
    BubbleCell* nearest = nullptr;
    float best = 1e8f;
    for (BubbleCell* generator : getFreezeGenerators(grid)) {
        const float dc = static_cast<float>(generator->getColumn() - cell->getColumn());
        const float dr = static_cast<float>(generator->getRow() - cell->getRow());
        // Squared distances are enough for comparing: 3 columns and 4 rows away gives 25.
        if (dc * dc + dr * dr < best) {
            best = dc * dc + dr * dr;
            nearest = generator;
        }
    }
    return nearest;
}

void noteClearedCell(BubbleCell* cell)
{
    if (cell != nullptr) freeze_generators::hitAntifreezeCells.emplace_back(cell->getColumn(), cell->getRow());
}

void armAntifreezeTurn() { freeze_generators::antifreezeArmed = true; }

void processAntifreezeTurn(const CellGrid& grid)
{
    using namespace freeze_generators;
    // Returning here keeps the noted hits, so a hit from an unarmed move still counts at the next
    // armed step.
    if (!antifreezeArmed || FieldMechanics::isLevelFinished()) return;
    spreadAntifreeze(grid);
    antifreezeArmed = false;
}

}  // namespace game
