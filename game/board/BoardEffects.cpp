#include "board/BoardEffects.h"

namespace game {
namespace {
namespace board_effects {
BoardEffects silent;
BoardEffects* installed = nullptr;
}  // namespace board_effects
}  // namespace

void BoardEffects::lightning(std::int32_t, float, float, float, float) {}
void BoardEffects::projectile(const std::string&, float, float, std::int32_t, std::int32_t) {}
void BoardEffects::floatingScore(std::int64_t, std::int32_t, std::int32_t) {}

void BoardEffects::install(BoardEffects* effects) { board_effects::installed = effects; }

BoardEffects& BoardEffects::get()
{
    return board_effects::installed != nullptr ? *board_effects::installed : board_effects::silent;
}

}  // namespace game
