/*
 * Turns the effects that the board rules ask for into visible objects, through one replaceable
 * object reached with get(). The base class bodies do the default drawing, and an installed
 * subclass takes over the calls it overrides.
 */
#include "board/BoardEffects.h"

#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/LightingEffect.h"
#include "pieces/ShootingFish.h"
#include "pieces/ShootingStar.h"

namespace game {
namespace {
namespace board_effects {
BoardEffects silent;
// Not owned: whoever installs an object must install null or another one before destroying it.
BoardEffects* installed = nullptr;
}  // namespace board_effects
}  // namespace

void BoardEffects::lightning(std::int32_t kind, float fromX, float fromY, float toX, float toY)
{
    LightingEffect::create(kind, fromX, fromY, toX, toY);
}
void BoardEffects::projectile(const std::string& kind, float, float, std::int32_t column, std::int32_t row)
{
    BubbleField* field = BubbleField::getInstance();
    BubbleCell* cell = field != nullptr ? field->getCell(column, row) : nullptr;
    if (cell == nullptr) return;
    ShootingProjectile* shot = nullptr;
    // Any other kind leaves `shot` null and launches nothing.
    if (kind == "star") shot = ShootingStar::create();
    if (kind == "fish") shot = ShootingFish::create();
    if (shot != nullptr) shot->launchAt(cell);
}
void BoardEffects::floatingScore(std::int64_t points, std::int32_t column, std::int32_t row)
{
    // Shown at once over the cell; a shown score counts for the turn's score goal too.
    const engine::Vec2 at = BoardGeometry::cellPosition(column, row);
    // On a board of 9 rows, column 2 of row 0 gives (2 x 66, 8 x 66) = (132, 528).
    BoardScreens::get().showScoreStaggered(points, 1, static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y),
                                           0.0f);
}

void BoardEffects::install(BoardEffects* effects) { board_effects::installed = effects; }

BoardEffects& BoardEffects::get()
{
    return board_effects::installed != nullptr ? *board_effects::installed : board_effects::silent;
}

}  // namespace game
