#include "screens/QuitSure.h"

namespace game {

QuitSure* QuitSure::create() { return engine::createAutoreleased<QuitSure>(); }

engine::studio::WidgetTouchCallback QuitSure::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
