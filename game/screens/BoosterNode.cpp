#include "screens/BoosterNode.h"

namespace game {

BoosterNode* BoosterNode::create() { return engine::createAutoreleased<BoosterNode>(); }

engine::studio::WidgetTouchCallback BoosterNode::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
