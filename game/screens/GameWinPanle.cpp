#include "screens/GameWinPanle.h"

namespace game {

GameWinPanle* GameWinPanle::create() { return engine::createAutoreleased<GameWinPanle>(); }

engine::studio::WidgetTouchCallback GameWinPanle::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
