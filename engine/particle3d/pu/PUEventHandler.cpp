/*
 * Provides the default behaviour of event handlers: remember the scale, ignore a stop, and copy
 * shared settings to another handler.
 */
#include "particle3d/pu/PUEventHandler.h"

namespace engine {

void PUEventHandler::notifyRescaled(const Vec3& scale) { _handlerScale = scale; }

void PUEventHandler::notifyStop() {}

void PUEventHandler::copyAttributesTo(PUEventHandler* other) {
    if (!other) {
        return;
    }
    other->_name = _name;
    other->_parentObserver = _parentObserver;
    other->_handlerScale = _handlerScale;
}

}  // namespace engine
