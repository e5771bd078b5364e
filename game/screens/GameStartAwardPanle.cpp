#include "screens/GameStartAwardPanle.h"

namespace game {

GameStartAwardPanle* GameStartAwardPanle::create() { return engine::createAutoreleased<GameStartAwardPanle>(); }

engine::studio::WidgetTouchCallback GameStartAwardPanle::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
