#include "board/BoardEffects.h"

#include "board/BubbleField.h"
#include "board/LightingEffect.h"
#include "pieces/ShootingFish.h"
#include "pieces/ShootingStar.h"

namespace game {
namespace {
namespace board_effects {
BoardEffects silent;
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
    if (kind == "star") shot = ShootingStar::create();
    if (kind == "fish") shot = ShootingFish::create();
    if (shot != nullptr) shot->launchAt(cell);
}
void BoardEffects::floatingScore(std::int64_t, std::int32_t, std::int32_t) {}

void BoardEffects::install(BoardEffects* effects) { board_effects::installed = effects; }

BoardEffects& BoardEffects::get()
{
    return board_effects::installed != nullptr ? *board_effects::installed : board_effects::silent;
}

}  // namespace game
