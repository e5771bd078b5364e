#pragma once

#include "board/AnimationQueue.h"

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>

namespace game {

class BubbleCell;

/// A bush on a kind-30 cell: it counts one turn per move and from its fourth turn grows over
/// its cell (kind 29, hiding the ball), unless the ball is an ingredient, which makes it wait
/// three more turns. A grown bush is gone; a hit on the grown cell plants a new one.
class CellBush : public engine::Ref {
public:
    /// A new autoreleased bush bound to `cell` (the cell's obstacle link points to it).
    static CellBush* create(BubbleCell* cell);

    /// Empties the live list and plants one bush per kind-30 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// Plants a bush for a cell that just took kind 30.
    static void addForCell(BubbleCell* cell);
    /// Drops the listed bush of `cell`; nothing when the cell has none in the list.
    static void removeForCell(BubbleCell* cell);
    /// Arms the bush turn (every valid swap).
    static void armTurn();
    /// The bush step of the end of a move: every bush takes a turn once per armed move.
    static void processTurn();
    static const engine::Vector<CellBush*>& liveList();
    /// Empties the live list.
    static void clearAll();

    /// The cell it stands on (not owned: the field's grid owns its cells).
    BubbleCell* getBaseCell() const { return baseCell; }
    std::int32_t getTurnCounter() const { return turnCounter; }
    /// One counted turn; grows from the fourth.
    void takeTurn();
    /// Covers the cell (kind 29) and leaves the live list.
    void grow();

private:
    CellBush() = default;
    BubbleCell* baseCell = nullptr;
    std::int32_t turnCounter = -1;
};

}  // namespace game
