#pragma once

#include <cstdint>

namespace game {

class BubbleCell;
class ProjectileVolley;

/// The star volley (booster 27): twelve stars to random targets anywhere on the board. When the
/// last star has arrived every target is struck, the balls struck are activated together and the
/// booster is counted.
namespace BoosterStarVolley {

constexpr std::int32_t kBoosterId = 27;
/// Stars of one volley.
constexpr std::int32_t kStarCount = 12;
/// Points of each struck cell once the level's end has been decided (the bonus sequence).
constexpr std::int64_t kBonusPoints = 3000;

/// Level start: stars still flying are dropped and the volley's token is made anew.
void prepare();
/// A star target: a cell that is no hole and cannot take a ball, showing no ball or a ball that
/// is neither an ingredient nor a chest.
bool isTarget(const BubbleCell* cell);
/// True when the board holds a target (the touched cell is not used). Unless `testOnly`,
/// launches the volley. A board without a target refuses the booster, which stays uncounted.
bool apply(BubbleCell* cell, bool testOnly);
/// Sends up to `count` stars to distinct random targets; with none it strikes nothing and
/// releases the board at once.
void launch(std::int32_t count);
/// The volley in flight (for its shots and state).
ProjectileVolley& volley();

}  // namespace BoosterStarVolley
}  // namespace game
