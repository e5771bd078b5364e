#include "screens/GameOverPanle.h"

namespace game {

GameOverPanle* GameOverPanle::create() { return engine::createAutoreleased<GameOverPanle>(); }

engine::studio::WidgetTouchCallback GameOverPanle::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
