#pragma once

#include <cstdint>
#include <string>

namespace game {

/// The visual effects the board rules ask for (lightning beams, projectiles, butterflies,
/// floating words). The default draws the lightning beams and the stars and fish of the volleys
/// on the board; a test may install its own. No board outcome depends on an effect.
class BoardEffects {
public:
    virtual ~BoardEffects() = default;

    /// A lightning beam of `kind` between two points of the field.
    virtual void lightning(std::int32_t kind, float fromX, float fromY, float toX, float toY);
    /// A projectile (rocket, star, fish) flying from a point to the centre of a cell.
    virtual void projectile(const std::string& kind, float fromX, float fromY, std::int32_t column,
                            std::int32_t row);
    /// Points floating up over a cell, shown by the screens at once (shown points count for a
    /// "collect" level's turn score).
    virtual void floatingScore(std::int64_t points, std::int32_t column, std::int32_t row);

    /// Installs `effects` (null restores the silent default).
    static void install(BoardEffects* effects);
    /// The installed effects; never null.
    static BoardEffects& get();
};

}  // namespace game
