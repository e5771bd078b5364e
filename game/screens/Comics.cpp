/*
 * Builds an invisible layer whose only behaviour is a touch listener that claims every touch.
 */
#include "screens/Comics.h"

#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"

#include <new>

namespace game {

Comics* Comics::create(int locationId, const std::string& text)
{
    auto* layer = new (std::nothrow) Comics(locationId, text);
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer whose init failed is not autoreleased yet, so it is deleted here; deleting null does
    // nothing.
    delete layer;
    return nullptr;
}

bool Comics::init()
{
    engine::Layer::init();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, which swallowing needs to take effect.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

}  // namespace game
