/*
 * Runs the chain that a sweep sets off when its rectangle holds a death crystal. The hit test
 * stops at the first crystal found, then the start routine stops the queue, ends the level and
 * fills one process-wide list. From there each step schedules the next: a crystal picks a random
 * neighbour, waits, converts that cell's ball, and the new crystal picks in turn. A crystal with
 * no target left hands over to a random listed one, and the chain ends when the list runs dry. A
 * listing owns one reference, so taking it out must be paired with a release.
 */
#include "board/DeathCrystalChain.h"

#include "board/BoardEffects.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/LevelEnd.h"
#include "pieces/BaseBall.h"
#include "shell/Utils.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"

#include <vector>

namespace game {
namespace {
namespace death_crystals {

/// The crystals that may still spread; each listing holds a reference.
std::vector<BaseBall*>& crystals()
{
    static std::vector<BaseBall*> list;
    return list;
}

// The same crystal may be listed more than once: convertToDeathCrystal appends a new crystal, and
// spreadDeathCrystal appends it again when it finds a target. Each listing retains separately and
// needs its own release.
void append(BaseBall* crystal)
{
    crystal->retain();
    crystals().push_back(crystal);
}

/// Takes a random listing out; the caller owns its reference. Null when the list is empty.
BaseBall* popRandom() { return Utils::vectorRandomPopPtr(crystals()); }

bool isCrystal(const BaseBall* ball) { return ball != nullptr && ball->getSpecialKind() == BallKind::kDeathCrystal; }

/// Inside the board with a visible ball that is no crystal.
bool isSpreadTarget(BubbleField* field, std::int32_t column, std::int32_t row)
{
    BaseBall* ball = field->getBallAt(column, row);
    return ball != nullptr && !isCrystal(ball);
}

// Calls spreadDeathCrystal, which calls back here when the crystal is stuck. A round takes one
// listing out and a stuck crystal is not put back, so the recursion ends. The popped reference is
// released only after the step, which keeps the crystal alive while it is used.
void spreadFromRandomCrystal()
{
    BaseBall* next = popRandom();
    if (next == nullptr) return;
    spreadDeathCrystal(next);
    next->release();
}

}  // namespace death_crystals
}  // namespace

bool checkDeathCrystalHit(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                          std::int32_t lastColumn, std::int32_t lastRow, BubblePosition trigger)
{
    if (lastRow < firstRow) return false;
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        if (r < 0 || static_cast<std::size_t>(r) >= grid.size()) continue;
        const auto& rowCells = grid[static_cast<std::size_t>(r)];
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            if (c < 0 || static_cast<std::size_t>(c) >= rowCells.size()) continue;
            if (!death_crystals::isCrystal(rowCells[static_cast<std::size_t>(c)]->getBall())) continue;
            BoardScreens::get().playSound("crystal_5");
            const float size = BoardGeometry::kCellSize;
            const std::int32_t last = BoardGeometry::lastRow();
            // Rows count from the top but the effect gets heights from the bottom: with a last row
            // of 8, row 2 becomes (8 - 2) = 6 cell sizes.
            BoardEffects::get().lightning(1, static_cast<float>(trigger.column) * size,
                                          static_cast<float>(last - trigger.row) * size,
                                          static_cast<float>(c) * size, static_cast<float>(last - r) * size);
            startDeathCrystalChain();
            return true;
        }
    }
    return false;
}

void startDeathCrystalChain()
{
    disableAnimationQueue();
    decideLevelEnd(13);
    // The list must be filled before the first step, which pops from it; an empty list ends the
    // chain at once.
    gatherDeathCrystals();
    death_crystals::spreadFromRandomCrystal();
}

void gatherDeathCrystals()
{
    clearDeathCrystals();
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    for (const auto& rowCells : field->getCells()) {
        for (BubbleCell* cell : rowCells) {
            if (death_crystals::isCrystal(cell->getBall())) death_crystals::append(cell->getBall());
        }
    }
}

void spreadDeathCrystal(BaseBall* crystal)
{
    using namespace death_crystals;
    BubbleField* field = BubbleField::getInstance();
    if (crystal == nullptr || field == nullptr) return;
    // 1. The neighbours above, below, left and right.
    const std::int32_t c = crystal->getColumn();
    const std::int32_t r = crystal->getRow();
    std::vector<BubblePosition> candidates = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
    // 2. Random candidates until one can be taken.
    while (!candidates.empty()) {
        const BubblePosition chosen = Utils::vectorRandomPop(candidates);
        if (!isSpreadTarget(field, chosen.column, chosen.row)) continue;
        // 4. The crystal goes back on the list and converts the chosen cell shortly.
        append(crystal);
        crystal->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(kDeathCrystalStepSeconds), engine::CallFunc::create([chosen] {
                // The field is looked up again after the delay, as the board may be gone by then;
                // only the position is captured.
                if (BubbleField* live = BubbleField::getInstance()) {
                    convertToDeathCrystal(live->getCell(chosen.column, chosen.row));
                }
            })));
        return;
    }
    // 3. Stuck: another crystal tries.
    spreadFromRandomCrystal();
}

void convertToDeathCrystal(BubbleCell* cell)
{
    BaseBall* ball = cell != nullptr ? cell->getBall() : nullptr;
    if (ball == nullptr) return;
    ball->setSpecialKind(BallKind::kDeathCrystal, false);
    death_crystals::append(ball);
    spreadDeathCrystal(ball);
}

void disarmDeathCrystals()
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    for (const auto& rowCells : field->getCells()) {
        for (BubbleCell* cell : rowCells) {
            // The raw getter also reaches hidden balls, which gatherDeathCrystals leaves out.
            BaseBall* ball = cell->getBallRaw();
            if (death_crystals::isCrystal(ball)) ball->setSpecialKindValue(BallKind::kPlain);
        }
    }
}

void clearDeathCrystals()
{
    for (BaseBall* crystal : death_crystals::crystals()) crystal->release();
    death_crystals::crystals().clear();
}

}  // namespace game
