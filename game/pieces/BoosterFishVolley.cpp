/*
 * Finds the targets in a three-row band and sends one fish to each through a shared projectile
 * volley. apply remembers the touched row and checks for targets; launch collects them again from
 * that row, works out the leftmost column and fires. The row and column live in file-level state,
 * which prepare resets at level start.
 */
#include "pieces/BoosterFishVolley.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "pieces/BoosterStarVolley.h"
#include "pieces/ProjectileVolley.h"
#include "pieces/ShootingProjectile.h"

#include <algorithm>

namespace game {
namespace {
namespace fish_volley {

constexpr ProjectileVolley::Style kStyle = {"fish", "booster_user4", ShootingProjectile::kFlightSeconds, BoosterFishVolley::kBoosterId};
constexpr std::int32_t kBandRows = 3;
constexpr std::int32_t kNoTargetColumn = 8;

std::int32_t targetRow = 0;
std::int32_t leftmostColumn = kNoTargetColumn;

/// Fish come in from the right of the board, lined up by their targets' columns.
engine::Vec2 launchPoint(const BubbleCell* target)
{
    // Starting further right by the target's distance from the leftmost one gives each fish the
    // same horizontal way to go. With leftmost 2, a target in column 5 starts 4 cells past the
    // edge and one in column 2 starts 1 cell past it.
    const float width = static_cast<float>(BoardGeometry::columns()) * BoardGeometry::kCellSize;
    const float shift = static_cast<float>(target->getColumn() - leftmostColumn + 1) * BoardGeometry::kCellSize;
    const engine::Vec2 corner = BoardGeometry::cellPosition(target->getColumn(), target->getRow());
    return {width + shift, corner.y + BoardGeometry::kCellSize / 2};
}

}  // namespace fish_volley
}  // namespace

ProjectileVolley& BoosterFishVolley::volley()
{
    // Never destroyed: the volley's nodes are not released after the engine is gone.
    static ProjectileVolley* fishes = [] {
        auto* made = new ProjectileVolley(fish_volley::kStyle);
        made->strikePoints = [] { return kStrikePoints; };
        return made;
    }();
    return *fishes;
}

void BoosterFishVolley::prepare()
{
    volley().prepare();
    fish_volley::targetRow = 0;
    fish_volley::leftmostColumn = fish_volley::kNoTargetColumn;
}

bool BoosterFishVolley::isTarget(const BubbleCell* cell)
{
    // The star test must come first and turn null away, since the cell is dereferenced right after
    // it.
    return BoosterStarVolley::isTarget(cell) && !cell->isBlockingKind();
}

// Keeps three rows inside a nine-row board: row 0 gives 0 to 2, row 4 gives 3 to 5, row 8 gives 6
// to 8.
std::int32_t BoosterFishVolley::firstBandRow(std::int32_t row)
{
    if (row <= 1) return 0;
    if (row <= 6) return row - 1;
    return 6;
}

void BoosterFishVolley::collectTargets(std::int32_t row, std::vector<BubbleCell*>& into)
{
    into.clear();
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    const std::int32_t first = firstBandRow(row);
    for (std::int32_t column = 0; column < BoardGeometry::columns(); ++column) {
        for (std::int32_t r = first; r < first + fish_volley::kBandRows; ++r) {
            BubbleCell* cell = field->getCell(column, r);
            if (isTarget(cell)) into.push_back(cell);
        }
    }
}

bool BoosterFishVolley::apply(BubbleCell* cell, bool testOnly)
{
    if (cell == nullptr || volley().isFlying()) return false;
    // Stored before the targets are looked for, so a mere test or a band without targets also
    // changes the remembered row.
    fish_volley::targetRow = cell->getRow();
    std::vector<BubbleCell*> targets;
    collectTargets(fish_volley::targetRow, targets);
    if (targets.empty()) return false;
    if (!testOnly) launch();
    return true;
}

void BoosterFishVolley::launch()
{
    ProjectileVolley& fishes = volley();
    if (fishes.isFlying()) return;
    fishes.begin();
    std::vector<BubbleCell*> targets;
    collectTargets(fish_volley::targetRow, targets);
    fish_volley::leftmostColumn = fish_volley::kNoTargetColumn;
    // A loop of its own, because launchPoint reads the leftmost column and needs its final value
    // before the first fish is fired.
    for (const BubbleCell* target : targets) {
        fish_volley::leftmostColumn = std::min(fish_volley::leftmostColumn, target->getColumn());
    }
    for (BubbleCell* target : targets) fishes.fireAt(target, fish_volley::launchPoint(target));
    fishes.endLaunch();
}

std::int32_t BoosterFishVolley::getTargetRow() { return fish_volley::targetRow; }
std::int32_t BoosterFishVolley::getLeftmostColumn() { return fish_volley::leftmostColumn; }

}  // namespace game
