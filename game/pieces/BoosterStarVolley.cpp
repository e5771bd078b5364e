/*
 * Sends a burst of stars from above the board to random cells that cannot take a ball. A use
 * enters through apply, which refuses a board without targets; launch then gathers the targets
 * again, draws them one by one and hands each to the one shared ProjectileVolley. That volley has
 * to be told of the start with begin before the first shot and of the end with endLaunch after the
 * last.
 */
#include "pieces/BoosterStarVolley.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/ProjectileVolley.h"
#include "pieces/ShootingProjectile.h"
#include "shell/Utils.h"

#include <vector>

namespace game {
namespace {
namespace star_volley {

constexpr ProjectileVolley::Style kStyle = {"star", "booster_user5", ShootingProjectile::kFlightSeconds, BoosterStarVolley::kBoosterId};

std::vector<BubbleCell*> boardTargets()
{
    std::vector<BubbleCell*> targets;
    if (BubbleField* field = BubbleField::getInstance()) {
        field->collectCells([](BubbleCell* cell, std::int32_t, std::int32_t) { return BoosterStarVolley::isTarget(cell); },
                            targets);
    }
    return targets;
}

/// Stars come down from above the middle of the board.
engine::Vec2 launchPoint()
{
    const float width = static_cast<float>(BoardGeometry::columns()) * BoardGeometry::kCellSize;
    const float height = static_cast<float>(BoardGeometry::rows()) * BoardGeometry::kCellSize;
    return {width / 2, height + BoardGeometry::kCellSize};
}

}  // namespace star_volley
}  // namespace

ProjectileVolley& BoosterStarVolley::volley()
{
    // Never destroyed: the volley's nodes are not released after the engine is gone.
    static ProjectileVolley* stars = [] {
        auto* made = new ProjectileVolley(star_volley::kStyle);
        // The level state is read at each call, not when the volley is made: 3000 points once the
        // level is finished, otherwise 0.
        made->strikePoints = [] { return FieldMechanics::isLevelFinished() ? kBonusPoints : std::int64_t{0}; };
        return made;
    }();
    return *stars;
}

void BoosterStarVolley::prepare() { volley().prepare(); }

bool BoosterStarVolley::isTarget(const BubbleCell* cell)
{
    if (cell == nullptr || cell->isHole() || cell->canReceiveBall()) return false;
    const BaseBall* ball = cell->getBall();
    return ball == nullptr || (!ball->isIngredient() && ball->getSpecialKind() != BallKind::kChest);
}

bool BoosterStarVolley::apply(BubbleCell*, bool testOnly)
{
    if (star_volley::boardTargets().empty()) return false;
    if (!testOnly) launch(kStarCount);
    return true;
}

void BoosterStarVolley::launch(std::int32_t count)
{
    ProjectileVolley& stars = volley();
    stars.begin();
    std::vector<BubbleCell*> targets = star_volley::boardTargets();
    // Each draw takes the cell out of the list, so no cell gets two stars; with 5 targets and a
    // count of 12 the loop ends after 5.
    for (std::int32_t i = 0; i < count && !targets.empty(); ++i) {
        stars.fireAt(Utils::vectorRandomPopPtr(targets), star_volley::launchPoint());
    }
    stars.endLaunch();
}

}  // namespace game
