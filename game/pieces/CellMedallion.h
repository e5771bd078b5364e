#pragma once

#include "board/AnimationQueue.h"
#include "pieces/CellObstacle.h"

#include "base/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
}

namespace game {

class BubbleCell;

/// A medallion under the ball of a kind-28 cell. When that ball is destroyed the medallion is
/// triggered; at the end of the move it strips every line, bomb and colour-cube ball back to a
/// plain ball, marking each with a rune that fades for a second, and leaves a plain cell. When
/// the last rune has faded the board falls and refills.
class CellMedallion : public CellObstacle {
public:
    static constexpr std::int32_t kCellKind = 28;
    static constexpr float kRuneFadeSeconds = 1.0f;
    static constexpr float kRuneScale = 0.5f;

    /// A new autoreleased, untriggered medallion on `cell` (null: unbound).
    static CellMedallion* create(BubbleCell* cell);
    /// Empties the live list and lists a medallion for every kind-28 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// Lists a medallion for a cell that took kind 28 in play (none when one stands there).
    static void addForCell(BubbleCell* cell);
    /// The listed medallion of the cell, or null.
    static CellMedallion* findForCell(const BubbleCell* cell);
    /// The ball on `cell` is being destroyed: its medallion, if listed, is triggered.
    static void activateCell(BubbleCell* cell);
    /// The medallion step of the end of a move: the first triggered medallion strips the board's
    /// specials, and every trigger is cleared. True when balls were stripped (the fall and refill
    /// then follows the last rune's fade).
    static bool processTurn(const CellGrid& grid);
    static const engine::Vector<CellMedallion*>& liveList();
    /// The cells whose rune is still fading.
    static const std::vector<BubbleCell*>& pendingCells();
    /// Empties the live list and forgets the fading runes' cells.
    static void clearAll();
    /// Untriggered copies of the live medallions (position only), for a board snapshot.
    static engine::Vector<CellMedallion*> cloneAll();
    /// The live list becomes `saved`, each bound to the cell at its position.
    static void restoreAll(const engine::Vector<CellMedallion*>& saved, const CellGrid& grid);

    /// Triggers the medallion.
    void activate() { triggered = true; }
    /// The cell becomes plain and the medallion leaves the live list (without its effect).
    void remove();
    /// A new unbound, untriggered copy at the same position.
    CellMedallion* copyForSnapshot() const;

    bool isTriggered() const { return triggered; }

private:
    friend class CellObstacle;
    CellMedallion() = default;
    /// Makes every special ball of the board plain under a fading rune; true when it made one.
    bool stripSpecials(const CellGrid& grid);
    void playRune(BubbleCell* cell);
    static void onRuneFaded(engine::Node* sprite, BubbleCell* cell);

    bool triggered = false;
};

}  // namespace game
