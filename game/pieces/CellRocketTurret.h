#pragma once

#include "board/AnimationQueue.h"

#include "base/Vector.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Sprite;
}

namespace game {

class BubbleCell;
class StruckBalls;

/// A rocket turret on a ball-less kind-27 cell. A blast on its cell or the strike booster arms
/// it; at the end of the move it fires: its cell becomes plain (1000 points), its rocket strikes
/// every cell of its line up to the edge and flies off, the balls struck are activated together,
/// and the turret is gone. A projectile striking a turret fires it at once. A data node, never
/// added to the scene; its rocket sprite stands on the board field.
class CellRocketTurret : public engine::Node {
public:
    /// Points of a fired turret's own cell when none are given.
    static constexpr std::int64_t kFirePoints = 1000;
    /// Seconds the rocket flies off the board, and of the arming pulse.
    static constexpr float kFlightSeconds = 0.2f;
    static constexpr float kArmSeconds = 0.2f;
    static constexpr float kArmedScale = 0.6f;
    static constexpr float kRestingScale = 0.5f;

    /// A new autoreleased turret firing up, bound to `cell` (the cell's obstacle pointer points
    /// back) with its rocket on the board; with null, an unbound turret without a rocket.
    static CellRocketTurret* create(BubbleCell* cell);
    ~CellRocketTurret() override;

    /// Empties the live list, then lists a turret for every kind-27 cell, rows from the top.
    static void collectFromField(const CellGrid& grid);
    /// A turret for a cell that took kind 27 during play (none when it has one already).
    static void addForCell(BubbleCell* cell);
    /// The turret step of the end of a move: every armed turret fires, in list order; the balls
    /// their rockets struck are activated together. True when one fired (the board then falls,
    /// refills and resolves before the end of turn runs again).
    static bool processTurn();
    /// The listed turret standing on `cell`, or null.
    static CellRocketTurret* findForCell(const BubbleCell* cell);
    static const engine::Vector<CellRocketTurret*>& liveList();
    /// The balls struck by the rockets of the present turret step.
    static StruckBalls& hitBalls();
    /// Empties the live list (their rockets leave the board).
    static void clearAll();
    /// Copies of the live turrets (direction and position, no rocket), for a board snapshot.
    static engine::Vector<CellRocketTurret*> cloneAll();
    /// The live turrets leave the board; `saved` become the live list, each bound to the cell
    /// at its saved position with a new rocket.
    static void restoreAll(const engine::Vector<CellRocketTurret*>& saved, const CellGrid& grid);

    /// The column and row steps of a firing direction (1 up, clockwise to 8 up-left); (0, 0)
    /// outside 1..8.
    static BubblePosition directionStep(std::int32_t direction);

    /// Arms the turret: the rocket swells and the next turret step fires it.
    void hit();
    /// Fires now: the cell becomes plain and scores `points` (1000 when 0), the rocket strikes
    /// its line into `hitBalls` and flies off; the turret leaves the board when it has flown.
    void fire(std::int64_t points);
    /// Takes the turret off the board: the rocket goes, the cell becomes plain when it is still
    /// a turret cell, and the turret leaves the live list.
    void remove();
    /// A copy bound to nothing, with the same direction and position.
    CellRocketTurret* clone() const;

    std::int32_t getDirection() const { return direction; }
    bool isTriggered() const { return triggered; }
    BubblePosition getGridPosition() const { return {column, row}; }
    BubbleCell* getCell() const { return cell; }
    void setCell(BubbleCell* value);
    engine::Sprite* getImage() const { return image; }
    void setImage(engine::Sprite* value);

private:
    CellRocketTurret() = default;
    void bind(BubbleCell* home);
    void makeImage();
    void dropImage();
    void strikeLine();
    void launchRocket();

    std::int32_t direction = 1;
    engine::Sprite* image = nullptr;
    BubbleCell* cell = nullptr;
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool triggered = false;
};

}  // namespace game
