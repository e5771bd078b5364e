/*
 * Turns raw device samples into screen-axes events. While enabled, submitSample rotates a sample
 * for the current orientation and stores the result before it dispatches the event, so a listener
 * asking for the last acceleration already sees the new one.
 */
#include "platform/linux/AccelerometerSource.h"

#include "base/Log.h"
#include "event/EventAcceleration.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"

namespace engine {

AccelerometerSource* AccelerometerSource::getInstance()
{
    static AccelerometerSource source;
    return &source;
}

Acceleration AccelerometerSource::toScreenAxes(const Acceleration& device, Orientation orientation)
{
    Acceleration screen = device;
    switch (orientation) {
        case Orientation::Portrait: break;
        case Orientation::PortraitUpsideDown:
            screen.x = -device.y;
            screen.y = -device.x;
            break;
        case Orientation::LandscapeRight:
            // A device reading of (0.2, -0.9) becomes (0.9, 0.2) on screen.
            screen.x = -device.y;
            screen.y = device.x;
            break;
        case Orientation::LandscapeLeft:
            screen.x = device.y;
            screen.y = -device.x;
            break;
    }
    return screen;
}

bool AccelerometerSource::submitSample(double x, double y, double z, double timestamp)
{
    // A dropped sample leaves the last acceleration as it was.
    if (!_enabled) return false;
    _acceleration = toScreenAxes(Acceleration{x, y, z, timestamp}, _orientation);
    EventAcceleration event(_acceleration);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    return true;
}

}  // namespace engine
