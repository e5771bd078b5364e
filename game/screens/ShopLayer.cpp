#include "screens/ShopLayer.h"

namespace game {

ShopLayer* ShopLayer::create()
{
    return engine::createAutoreleased<ShopLayer>();
}

engine::studio::WidgetTouchCallback ShopLayer::findTouchCallback(const std::string& /*name*/)
{
    return nullptr;
}

}  // namespace game
