#pragma once

// The second half of a resolution pass: the sorted combinations claim their cells, the cell of a
// new special is chosen, every ball is scored, the specials caught are fired and the pass's
// events are queued as one batch.

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BubbleCombinations.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class BaseBall;

/// The claim of one cell in an applied pass.
struct CellClaim {
    AnimationEvent* event = nullptr;
    bool activated = false;
    bool isFree() const { return event == nullptr && !activated; }
};
using ClaimGrid = std::vector<std::vector<CellClaim>>;

/// What firing a caught special ball adds to the pass (the blasts of line balls, bombs and
/// cubes). Filled by the special combinations; when empty, a caught special is cleared by its
/// combination like any other ball.
struct SpecialActivationHooks {
    std::function<void(ClaimGrid& claims, BubblePosition cell, std::int32_t delay, bool givenBalls,
                       std::int32_t level, std::vector<AnimationEvent*>& events)>
        activateSpecialBall;
};
SpecialActivationHooks& specialActivationHooks();

/// A claim grid of free cells for the grid's size.
ClaimGrid makeClaimGrid(const CellGrid& grid);

/// Builds and claims the events of the sorted combinations; appends the cells of the specials
/// to fire. `balls` is the swapped or given balls, or null.
void buildCombinationEvents(const CellGrid& grid, ClaimGrid& claims,
                            std::vector<BubblePosition>& specialsToFire,
                            const std::vector<BubbleCombinations*>& combinations,
                            const std::vector<BaseBall*>* balls);
/// The event of one cell of a combination, by its superMode.
AnimationEvent* makeCellEvent(const CellGrid& grid, const BubbleCombinations& combination,
                              BubblePosition cell, bool make, std::int32_t newKind, std::int64_t score,
                              std::int32_t potColour, bool resolverFlag);
/// Fires the specials and answers the pass's event list (references owned by the list).
std::vector<AnimationEvent*> collectResolutionEvents(const CellGrid& grid, ClaimGrid& claims,
                                                     const std::vector<BubblePosition>& specialsToFire,
                                                     const std::vector<BaseBall*>* balls);
/// Queues the list as one batch with `chain` as every event's chain value.
void enqueueResolvedEvents(const std::vector<AnimationEvent*>& events, std::int32_t chain);

}  // namespace game
