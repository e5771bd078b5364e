#include "screens/GameLayer.h"

namespace game {

GameLayer* GameLayer::create() { return engine::createAutoreleased<GameLayer>(); }

engine::studio::WidgetTouchCallback GameLayer::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
