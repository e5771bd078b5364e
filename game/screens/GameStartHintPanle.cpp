/*
 * Creates the hint panel and answers each callback lookup with an empty callable, whatever the
 * name.
 */
#include "screens/GameStartHintPanle.h"

namespace game {

GameStartHintPanle* GameStartHintPanle::create() { return engine::createAutoreleased<GameStartHintPanle>(); }

engine::studio::WidgetTouchCallback GameStartHintPanle::findTouchCallback(const std::string& /*name*/)
{
    return nullptr;
}

}  // namespace game
