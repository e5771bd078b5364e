#include "screens/LevelBtnNode.h"

namespace game {

LevelBtnNode* LevelBtnNode::create()
{
    return engine::createAutoreleased<LevelBtnNode>();
}

engine::studio::WidgetTouchCallback LevelBtnNode::findTouchCallback(const std::string& /*name*/)
{
    return nullptr;
}

}  // namespace game
