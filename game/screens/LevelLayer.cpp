#include "screens/LevelLayer.h"

namespace game {

LevelLayer* LevelLayer::create()
{
    return engine::createAutoreleased<LevelLayer>();
}

engine::studio::WidgetTouchCallback LevelLayer::findTouchCallback(const std::string& /*name*/)
{
    return nullptr;
}

}  // namespace game
