#include "screens/BoosterUnlock.h"

namespace game {

BoosterUnlock* BoosterUnlock::create() { return engine::createAutoreleased<BoosterUnlock>(); }

engine::studio::WidgetTouchCallback BoosterUnlock::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
