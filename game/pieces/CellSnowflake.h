#pragma once

#include "board/AnimationQueue.h"
#include "pieces/CellObstacle.h"

#include "base/Vector.h"

#include <cstdint>
#include <vector>

namespace game {

class BubbleCell;

/// A snowflake over a kind-31 cell. When the ball on its cell is destroyed it notes the ball's
/// colour; at the end of the move it hides every fitting ball of that colour under anti-freeze
/// (kind 21), its own cell becomes plain and the board falls and refills.
class CellSnowflake : public CellObstacle {
public:
    static constexpr std::int32_t kCellKind = 31;
    /// The scale its picture shrinks to when hit.
    static constexpr float kHitScale = 0.6f;
    static constexpr float kShrinkSeconds = 0.2f;

    /// A new autoreleased, untriggered snowflake on `cell` (null: unbound).
    static CellSnowflake* create(BubbleCell* cell);
    /// Empties the live list and lists a snowflake for every kind-31 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// The listed snowflake of the cell, or null.
    static CellSnowflake* findForCell(const BubbleCell* cell);
    /// The ball on `cell` is being destroyed: its snowflake, if listed, is hit.
    static void hitCell(BubbleCell* cell);
    /// The snowflake step of the end of a move: every triggered snowflake freezes its colour
    /// and goes. True when one acted (the board then falls and refills).
    static bool processTurn(const CellGrid& grid);
    /// Hides under anti-freeze every freeze target holding a ball of `colour`, once per colour
    /// and step; colours outside 1 to 6 freeze nothing.
    static void freezeColour(const CellGrid& grid, std::int32_t colour);
    static const engine::Vector<CellSnowflake*>& liveList();
    /// Empties the live list.
    static void clearAll();
    /// Untriggered copies of the live snowflakes (position only), for a board snapshot.
    static engine::Vector<CellSnowflake*> cloneAll();
    /// The live list becomes `saved`, each bound to the cell at its position.
    static void restoreAll(const engine::Vector<CellSnowflake*>& saved, const CellGrid& grid);

    /// Notes the colour of the ball on its cell and becomes triggered; the picture shrinks.
    void hit();
    /// The cell becomes plain and the snowflake leaves the live list.
    void remove();
    /// A new unbound, untriggered copy at the same position.
    CellSnowflake* copyForSnapshot() const;

    bool isTriggered() const { return triggered; }
    std::int32_t getColour() const { return colour; }
    /// The scale the picture shows (1, or 0.6 once hit).
    float getImageScale() const { return imageScale; }

private:
    friend class CellObstacle;
    CellSnowflake() = default;

    bool triggered = false;
    std::int32_t colour = 0;
    float imageScale = 1.0f;
};

}  // namespace game
