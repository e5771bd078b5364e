#include "screens/GameOverContinue.h"

namespace game {

GameOverContinue* GameOverContinue::create() { return engine::createAutoreleased<GameOverContinue>(); }

engine::studio::WidgetTouchCallback GameOverContinue::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
