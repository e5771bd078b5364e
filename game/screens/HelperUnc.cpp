#include "screens/HelperUnc.h"

namespace game {

HelperUnc* HelperUnc::create() { return engine::createAutoreleased<HelperUnc>(); }

engine::studio::WidgetTouchCallback HelperUnc::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
