#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class BubbleCell;

/// The seam between the board and the obstacle objects that stand on cells of kinds 24, 26, 27,
/// 28, 30 and 31. The board calls these hooks at the moments the obstacles act; the obstacle
/// pieces fill them. An empty hook does nothing (and a blocking turn step answers false), so
/// without obstacles those kinds behave by their cell rules alone.
struct ObstacleHooks {
    /// A cell took `kind` through `BubbleCell::setKind`: make the obstacle object of the kind.
    std::function<void(BubbleCell*, std::int32_t kind)> onCellKindSet;
    /// A kind-30 cell became plain: drop its bush.
    std::function<void(BubbleCell*)> removeBush;
    /// A cell froze: the nearest freeze generator's background replays its loop.
    std::function<void(BubbleCell*)> onCellFrozen;
    /// The ball on a medallion cell is being destroyed.
    std::function<void(BubbleCell*)> triggerMedallion;
    /// A found line covers a death cell.
    std::function<void(BubbleCell*)> hitDeathCell;
    /// The start of a resolution pass: death cells forget this step's hits.
    std::function<void()> resetDeathMarks;
    /// A destroy step on an empty turret cell.
    std::function<void(BubbleCell*)> hitTurret;
    /// The ball on a snowflake cell is being destroyed.
    std::function<void(BubbleCell*)> hitSnowflake;
    /// A hit anti-freeze cell, remembered for the anti-freeze turn.
    std::function<void(BubbleCell*)> noteClearedCell;
    /// A frozen cell was hit: this turn's freeze spread is disarmed.
    std::function<void()> disarmFreezeSpread;
    /// Level start: rebuild the live lists from the cells.
    std::function<void()> collectAtLevelStart;
    /// A valid swap: arm the per-move steps (freeze, anti-freeze, bush, spider, turret).
    std::function<void()> armPerMoveSteps;
    /// The blocking end-of-move steps (turrets, snowflakes, medallions); true when one started
    /// an effect that ends in a fall and refill.
    std::function<bool()> processBlockingTurn;
    /// The once-per-move steps (freeze spread, anti-freeze, bushes, spiders, turret re-arming).
    std::function<void()> processPerMoveTurn;
    /// The periodic strike clears a cell: the obstacle standing on it goes through its own
    /// removal (the cell becomes plain); false when the cell has none.
    std::function<bool(BubbleCell*)> removeCellObstacle;
    /// A cleared wheel takes over its burst and rolls away; true when it did.
    std::function<bool(class BaseBall*)> startWheelRoll;
    /// The grid is about to be rebuilt, or released when `boardClosing`: the big runes give their
    /// cells back and go.
    std::function<void(bool boardClosing)> removeBigRunes;
    /// The grid was built: big runes cover the blocks whose top-left cell the crystal map marks.
    std::function<void(const std::vector<std::vector<std::int32_t>>& crystalMap)> placeBigRunes;
    /// Extra clear-goal cells held by big runes.
    std::function<std::int32_t()> countRuneClearGoalCells;

    /// Empties every hook.
    void clear() { *this = ObstacleHooks(); }
};

/// The process-wide hooks.
ObstacleHooks& obstacleHooks();

}  // namespace game
