#pragma once

// The one way a rocket, a star or a fish strikes a cell: what stands on the cell is removed or
// damaged, the cell scores by its kind, and the cell's ball is collected for activation.

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class BaseBall;
class BubbleCell;

/// The balls a group of projectiles struck, each once, in the order struck. The list holds a
/// reference to every ball it collects (a ball cleared meanwhile stays valid) and releases
/// exactly those references, never more.
class StruckBalls {
public:
    StruckBalls() = default;
    ~StruckBalls();
    StruckBalls(const StruckBalls&) = delete;
    StruckBalls& operator=(const StruckBalls&) = delete;

    /// Collects `ball`; false (nothing kept) for null or a ball already collected.
    bool add(BaseBall* ball);
    bool contains(const BaseBall* ball) const;
    bool empty() const { return balls.empty(); }
    std::size_t size() const { return balls.size(); }
    const std::vector<BaseBall*>& list() const { return balls; }
    /// The collected balls for the resolver (which keeps its own references); the list empties.
    std::unique_ptr<std::vector<BaseBall*>> take();
    /// Forgets every ball, releasing the references the list took.
    void clear();

private:
    std::vector<BaseBall*> balls;
};

/// The points a projectile scores on a cell of `kind` when none are given; 0 for kinds that
/// score nothing.
std::int64_t projectilePointsForKind(std::int32_t kind);

/// Adds `points` to the score and floats them over the cell's lower-left corner; nothing for 0.
void scoreCell(const BubbleCell* cell, std::int64_t points);

/// One projectile strikes `cell`: the obstacle on it is hit (or its floor becomes plain and
/// scores), then its visible ball, unless an ingredient, joins `struck` with `points` as its
/// score (0: the kinds' defaults). Nothing for a null cell.
void hitCellByProjectile(BubbleCell* cell, StruckBalls& struck, std::int64_t points);

}  // namespace game
