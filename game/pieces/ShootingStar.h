#pragma once

#include "pieces/ShootingProjectile.h"

namespace game {

/// A star of the star volley: it comes down from just above the top of the screen, straight
/// over its target cell.
class ShootingStar : public ShootingProjectile {
public:
    /// A new autoreleased star, not launched.
    static ShootingStar* create();

protected:
    std::string pictureFor(const BubbleCell* cell) const override;
    engine::Vec2 startFor(const engine::Vec2& target, const engine::Size& spriteSize) const override;
};

}  // namespace game
