/*
 * Turns one cell beside the frozen cells and generators into ice, at most once per arming.
 * spreadFreeze uses up the flag and drops a shown hint after a change, while spreadFreezeOnce
 * works on the grid: it gathers the sources, then their convertible neighbours, and draws one of
 * the lowest kind. Its null result covers both a spread without a target and a turn handed to the
 * spawner.
 */
#include "board/FreezeSpread.h"

#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "pieces/FreezeGenerators.h"
#include "shell/Utils.h"

#include <algorithm>

namespace game {
namespace {
namespace freeze_spread {

bool armed = false;

constexpr std::int32_t kFrozen = 11;
constexpr std::int32_t kFreezeGenerator = 19;

/// The neighbour offsets, in the order they are tried.
const BubblePosition kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Rows may differ in length, so the column is checked against its own row; a neighbour past the
// board's edge comes back as null.
BubbleCell* cellAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& rowCells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= rowCells.size()) return nullptr;
    return rowCells[static_cast<std::size_t>(column)];
}

std::vector<BubbleCell*> collectSources(const CellGrid& grid)
{
    std::vector<BubbleCell*> sources;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (cell->getKind() == kFrozen || cell->getKind() == kFreezeGenerator) sources.push_back(cell);
        }
    }
    return sources;
}

/// Every convert target next to a source, each once, in the order found.
std::vector<BubbleCell*> collectCandidates(const CellGrid& grid, const std::vector<BubbleCell*>& sources)
{
    std::vector<BubbleCell*> candidates;
    for (const BubbleCell* source : sources) {
        for (const BubblePosition& d : kDirections) {
            BubbleCell* next = cellAt(grid, source->getColumn() + d.column, source->getRow() + d.row);
            if (next == nullptr || !next->isConvertTarget()) continue;
            // A cell between two sources turns up twice; a second entry would raise its chance in
            // the draw.
            if (std::find(candidates.begin(), candidates.end(), next) != candidates.end()) continue;
            candidates.push_back(next);
        }
    }
    return candidates;
}

bool compareCellKind(const BubbleCell* a, const BubbleCell* b) { return a->getKind() < b->getKind(); }

}  // namespace freeze_spread
}  // namespace

void armFreezeSpread(bool value) { freeze_spread::armed = value; }

bool isFreezeSpreadArmed() { return freeze_spread::armed; }

void spreadFreeze()
{
    if (!freeze_spread::armed || FieldMechanics::isLevelFinished()) return;
    // Cleared before the field lookup, so the move's spread is used up even without a field; a
    // finished level returns earlier and leaves the flag as it was.
    freeze_spread::armed = false;
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    if (spreadFreezeOnce(field->getCells()) != nullptr && field->getSuggest() != nullptr) {
        field->getSuggest()->stopHint();
        field->getSuggest()->clearCells();
    }
}

BubbleCell* spreadFreezeOnce(const CellGrid& grid)
{
    using namespace freeze_spread;
    const std::vector<BubbleCell*> sources = collectSources(grid);
    // One frozen cell is enough to spread, but one generator alone is not.
    if (sources.empty() || (sources.size() == 1 && sources[0]->getKind() == kFreezeGenerator)) {
        spawnFrozenCell(grid);
        return nullptr;
    }
    std::vector<BubbleCell*> candidates = collectCandidates(grid, sources);
    if (candidates.empty()) return nullptr;
    std::stable_sort(candidates.begin(), candidates.end(), compareCellKind);
    // The sort puts the lowest kind in front, so this is the length of its leading run: kinds 1,
    // 1, 3 give 2, the bound handed to the random draw.
    const auto lowest = std::count_if(candidates.begin(), candidates.end(), [&](const BubbleCell* cell) {
        return cell->getKind() == candidates.front()->getKind();
    });
    BubbleCell* chosen = Utils::vectorRandomPopPtr(candidates, static_cast<int>(lowest));
    chosen->setKind(kFrozen);
    return chosen;
}

}  // namespace game
