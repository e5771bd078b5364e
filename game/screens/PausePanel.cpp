#include "screens/PausePanel.h"

namespace game {

PausePanel* PausePanel::create() { return engine::createAutoreleased<PausePanel>(); }

engine::studio::WidgetTouchCallback PausePanel::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
