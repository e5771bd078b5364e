#pragma once

#include "pieces/ShootingProjectile.h"

namespace game {

/// A fish of the fish volley, in the colour of its target's ball: the school comes in from the
/// right of the screen as one formation, each fish at its target's height and as far right of
/// the others as its target's column is.
class ShootingFish : public ShootingProjectile {
public:
    /// A new autoreleased fish, not launched.
    static ShootingFish* create();

protected:
    std::string pictureFor(const BubbleCell* cell) const override;
    engine::Vec2 startFor(const engine::Vec2& target, const engine::Size& spriteSize) const override;
};

}  // namespace game
