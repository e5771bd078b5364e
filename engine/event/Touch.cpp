/*
 * Tracks one touch's start, previous and current points in view coordinates and converts them
 * through the Director only when they are asked for.
 */
#include "event/Touch.h"

#include "scene/Director.h"

namespace engine {

Touch::Touch() = default;

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    _previousPoint = _point;
    _point = Vec2(x, y);
    // The first call overwrites the default previous point as well, so getDelta starts at zero
    // instead of jumping from the origin.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _previousPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }

Vec2 Touch::getPreviousLocation() const
{
    return Director::getInstance()->convertToGL(_previousPoint);
}

Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startPoint); }

Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

}  // namespace engine
