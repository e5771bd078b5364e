#pragma once

// The death-crystal chain: a big two-ball sweep that reaches a death crystal is cancelled, the
// level is lost (reason 13) and the crystals spread from ball to ball, one every 0.1 s, until no
// ball next to a crystal is left. Process-wide state on the GL thread.

#include "board/AnimationQueue.h"
#include "shell/BubblePosition.h"

#include <cstdint>

namespace game {

class BaseBall;
class BubbleCell;

/// Seconds between two spreading steps.
constexpr float kDeathCrystalStepSeconds = 0.1f;

/// True (and the chain started at the first crystal, rows from the top) when the rectangle holds
/// a death crystal; false when none, or when lastRow is above firstRow.
bool checkDeathCrystalHit(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                          std::int32_t lastColumn, std::int32_t lastRow, BubblePosition trigger);
/// Stops the queue, loses the level with reason 13 and starts spreading.
void startDeathCrystalChain();
/// Refills the crystal list with the visible crystals, rows from the top.
void gatherDeathCrystals();
/// One spreading step from `crystal`; nothing for null.
void spreadDeathCrystal(BaseBall* crystal);
/// The delayed second half of a step: the cell's ball becomes a crystal and spreads.
void convertToDeathCrystal(BubbleCell* cell);
/// Every crystal on the board (hidden or not) becomes kind 0; the picture stays.
void disarmDeathCrystals();
/// Empties the crystal list.
void clearDeathCrystals();

}  // namespace game
