#pragma once

#include <cstdint>
#include <vector>

namespace game {

class BubbleCell;
class ProjectileVolley;

/// The fish volley (booster 17): one fish to every target of a band of three rows around the
/// touched cell, 60 points each. When the last fish has arrived every target is struck, the balls
/// struck are activated together and the booster is counted.
namespace BoosterFishVolley {

constexpr std::int32_t kBoosterId = 17;
/// Points of each struck cell and of each ball the fish collect.
constexpr std::int64_t kStrikePoints = 60;

/// Level start: fish still swimming are dropped.
void prepare();
/// A fish target: a star target that is not of a blocking kind.
bool isTarget(const BubbleCell* cell);
/// The first row of the band around `row`: 0 for rows 0 and 1, row - 1 for rows 2 to 6, 6 below.
std::int32_t firstBandRow(std::int32_t row);
/// Replaces `into` with the targets of the band around `row`: column by column from the left,
/// each column's band rows from the top.
void collectTargets(std::int32_t row, std::vector<BubbleCell*>& into);
/// True when the band around the cell's row holds a target; unless `testOnly`, launches. Refused
/// (false, nothing launched) without a cell, without a target, and while fish are swimming.
bool apply(BubbleCell* cell, bool testOnly);
/// Sends one fish to every target of the band around the remembered row; nothing while a fish
/// volley is still swimming.
void launch();
/// The row the volley was last applied to.
std::int32_t getTargetRow();
/// The smallest column among the present targets (8 when none); the fish line up from it.
std::int32_t getLeftmostColumn();
/// The volley in flight (for its shots and state).
ProjectileVolley& volley();

}  // namespace BoosterFishVolley
}  // namespace game
