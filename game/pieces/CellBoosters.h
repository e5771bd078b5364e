#pragma once

// The boosters that act on one touched cell: the strike (id 1) clears a ball or hits the
// obstacle on the cell, the bomb maker (id 7) turns a plain ball into a bomb, the swap (id 8)
// exchanges any two balls, one tap each. Each answers whether it applies to the cell; unless
// testing it acts and ends the booster through the controller.

#include <cstdint>

namespace game {

class BubbleCell;

/// The stage of the swap booster: 0 at every call, 1 after a first pick, 2 on the second tap.
extern std::int32_t SwapStage;

bool strikeCell(BubbleCell* cell, bool testOnly);
bool makeBombAtCell(BubbleCell* cell, bool testOnly);
bool swapAtCell(BubbleCell* cell, bool testOnly);
/// Drops a pending first pick of the swap booster and restores its look.
void cancelSwap();

}  // namespace game
