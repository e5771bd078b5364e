#include "screens/PropNode.h"

namespace game {

PropNode* PropNode::create() { return engine::createAutoreleased<PropNode>(); }

engine::studio::WidgetTouchCallback PropNode::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
