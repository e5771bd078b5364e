#include "screens/GameBuyGems.h"

namespace game {

GameBuyGems* GameBuyGems::create() { return engine::createAutoreleased<GameBuyGems>(); }

engine::studio::WidgetTouchCallback GameBuyGems::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
