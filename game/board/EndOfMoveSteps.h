#pragma once

// The obstacles' part of the end of a move, in its fixed order:
//   blocking steps (each may start an effect that ends in a fall and refill; the end of turn then
//   stops and runs again once the board has settled):
//     1. the periodic strike, 2. rocket turrets, 3. snowflakes, 4. medallions;
//   once-per-move steps (armed by every valid swap, disarmed when they run):
//     5. freeze spread, 6. anti-freeze spread, 7. bushes, 8. spiders.
// The time bombs run before these, in the gameplay layer; the goals and level end after them.

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

/// One step of the end of a move.
struct EndOfMoveStep {
    const char* name;
    /// True when the step started an effect that ends in a fall and refill (blocking steps).
    std::function<bool()> run;
};

/// The blocking steps, in order. Empty steps belong to obstacles not on this board yet.
const std::vector<EndOfMoveStep>& blockingEndOfMoveSteps();
/// The once-per-move steps, in order.
const std::vector<EndOfMoveStep>& perMoveEndOfMoveSteps();
/// Replaces the blocking step called `name` (a new obstacle plugs itself in); false when no
/// step has that name.
bool setBlockingEndOfMoveStep(const char* name, const std::function<bool()>& run);

/// Fills the board's obstacle hooks: level-start collection, per-move arming, the two turn
/// phases, the hits the resolver and the queue report.
void installEndOfMoveSteps();

}  // namespace game
