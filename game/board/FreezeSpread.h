#pragma once

// The freeze spread: after a move in which no ice was broken, one frozen cell (or a freeze
// generator, when two or more stand on the board) freezes a neighbouring cell, the lowest cell
// kind first. Without frozen cells, or with a single generator, the generators' own spawner
// acts instead. Process-wide state on the GL thread.

#include "board/AnimationQueue.h"

namespace game {

class BubbleCell;

/// Arms (every valid swap) or disarms (level start, a broken frozen cell) this move's spread.
void armFreezeSpread(bool armed);
bool isFreezeSpreadArmed();
/// The turn step: once per armed move, and not after the level's end was decided.
void spreadFreeze();
/// The spread over a given grid, without the arming and level checks; the frozen cell or null.
BubbleCell* spreadFreezeOnce(const CellGrid& grid);

}  // namespace game
