#include "screens/LevelStartPanel.h"

namespace game {

LevelStartPanel* LevelStartPanel::create() { return engine::createAutoreleased<LevelStartPanel>(); }

engine::studio::WidgetTouchCallback LevelStartPanel::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
