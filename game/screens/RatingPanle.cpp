#include "screens/RatingPanle.h"

namespace game {

RatingPanle* RatingPanle::create() { return engine::createAutoreleased<RatingPanle>(); }

engine::studio::WidgetTouchCallback RatingPanle::findTouchCallback(const std::string& name)
{
    return findQuietCallback(kCallbackNames, name);
}

}  // namespace game
