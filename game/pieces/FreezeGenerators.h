#pragma once

// The two generator kinds that spread blocking cells once per move: freeze generators (kind 19)
// make frozen cells (kind 11) through their spawner, anti-freeze generators (kind 22) make
// anti-freeze cells (kind 21) around themselves unless a move hit an anti-freeze cell next to
// them. Both work on cell kinds alone; the lists are rebuilt from the grid on every use.

#include "board/AnimationQueue.h"

#include <cstdint>
#include <vector>

namespace game {

class BubbleCell;

/// Level start: the spawner's turn count restarts and the noted hits are forgotten.
void resetFreezeSpawner();
/// The spawner of a lone generator: the third call without frozen cells freezes a random
/// convert target next to a generator.
void spawnFrozenCell(const CellGrid& grid);
/// The kind-19 cells, rows from the top.
std::vector<BubbleCell*> getFreezeGenerators(const CellGrid& grid);
/// The generator nearest to the cell (the first in grid order on ties), or null.
BubbleCell* findNearestFreezeGenerator(const CellGrid& grid, const BubbleCell* cell);

/// Notes a hit anti-freeze cell or generator for this move's anti-freeze step.
void noteClearedCell(BubbleCell* cell);
/// Arms (every valid swap) this move's anti-freeze step.
void armAntifreezeTurn();
/// The anti-freeze step of the end of a move: once per armed move, not after the level's end.
void processAntifreezeTurn(const CellGrid& grid);

}  // namespace game
