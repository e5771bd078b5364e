#include "screens/SuperMarket.h"

namespace game {

SuperMarket* SuperMarket::create() { return engine::createAutoreleased<SuperMarket>(); }

engine::studio::WidgetTouchCallback SuperMarket::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
