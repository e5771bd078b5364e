#pragma once

#include "board/AnimationQueue.h"
#include "pieces/CellObstacle.h"

#include "base/Vector.h"

#include <cstdint>
#include <string>

namespace game {

class BubbleCell;

/// A death cell: a kind-26 cell holding a ball. Each resolver pass in which its ball is part of
/// a combination costs one of its three hit points and moves its picture on a stage; at 0 it
/// explodes, sending lightning to the board's four corners, and the level ends at once.
/// Projectiles and the random strike remove it without that ending.
class CellDeath : public CellObstacle {
public:
    static constexpr std::int32_t kCellKind = 26;
    static constexpr std::int32_t kHitPoints = 3;

    /// A new autoreleased death cell with three hit points on `cell` (null: unbound).
    static CellDeath* create(BubbleCell* cell);
    /// Empties the live list and lists a death cell for every kind-26 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// Lists a death cell for a cell that took kind 26 in play (none when one stands there).
    static void addForCell(BubbleCell* cell);
    /// The listed death cell of the cell, or null.
    static CellDeath* findForCell(const BubbleCell* cell);
    /// A combination covers `cell`: its death cell, if listed, is hit.
    static void hitCell(BubbleCell* cell);
    /// The start of a resolver pass: every death cell may be hit once again.
    static void resetPassMarks();
    static const engine::Vector<CellDeath*>& liveList();
    /// Empties the live list.
    static void clearAll();
    /// Copies of the live death cells (position, hit points and look), for a board snapshot.
    static engine::Vector<CellDeath*> cloneAll();
    /// The live list becomes `saved`, each bound to the cell at its position.
    static void restoreAll(const engine::Vector<CellDeath*>& saved, const CellGrid& grid);
    /// The sprite frame of a stage ("embedback_death2.png" for 2).
    static std::string stageFrame(std::int32_t stage);

    /// One hit point less, once per resolver pass and not once the level's end is decided.
    void hit();
    /// Removal without the level's end: the cell becomes plain, the death cell leaves the list.
    void remove();
    /// A new unbound copy with the position, hit points and look.
    CellDeath* copyForSnapshot() const;

    std::int32_t getHitPoints() const { return hitPoints; }
    bool isHitThisPass() const { return hitThisPass; }
    /// The picture's sprite frame; empty while it shows its cell's own background.
    const std::string& getImageFrame() const { return imageFrame; }

private:
    friend class CellObstacle;
    CellDeath() = default;
    void updateLook();
    void explode();
    /// Shows the picture of `stage` in place of the present one.
    void showStage(std::int32_t stage);

    std::int32_t hitPoints = kHitPoints;
    bool hitThisPass = false;
    std::string imageFrame;
};

}  // namespace game
