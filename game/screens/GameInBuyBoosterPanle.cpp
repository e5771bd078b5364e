#include "screens/GameInBuyBoosterPanle.h"

namespace game {

GameInBuyBoosterPanle* GameInBuyBoosterPanle::create() { return engine::createAutoreleased<GameInBuyBoosterPanle>(); }

engine::studio::WidgetTouchCallback GameInBuyBoosterPanle::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
