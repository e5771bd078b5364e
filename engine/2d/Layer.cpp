/*
 * Gives a window-sized node switches for touch, keyboard and accelerometer input. Turning a switch
 * on creates a listener whose callbacks forward to the layer's own handlers and registers it with
 * the event dispatcher for this node; turning it off removes it again. The callbacks hold a plain
 * pointer to the layer, so the destructor has to remove whatever is still registered.
 */
#include "2d/Layer.h"

#include <new>

#include "base/StringUtils.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerAcceleration.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/EventListenerTouchOneByOne.h"
#include "platform/Device.h"
#include "scene/Director.h"

namespace engine {

Layer* Layer::create()
{
    return createAutoreleased<Layer>();
}

Layer::Layer()
{
    Node::setIgnoreAnchorPointForPosition(true);
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer()
{
    // The dispatcher holds the listeners; they must not outlive the layer they call into.
    removeListener(_touchListener);
    // removeListener takes a reference to a base-class pointer, which a member of a derived
    // listener type cannot bind to, so a local copy is passed. The member keeps its old value,
    // which no longer matters during destruction.
    EventListener* keyboard = _keyboardListener;
    removeListener(keyboard);
    EventListener* acceleration = _accelerationListener;
    removeListener(acceleration);
    if (_accelerometerEnabled) Device::setAccelerometerEnabled(false);
}

bool Layer::init()
{
    if (!Node::init()) return false;
    fillWindow();
    return true;
}

void Layer::fillWindow()
{
    // The size is read at the moment of the call. Naming Node explicitly skips an override of
    // setContentSize in a derived class.
    Node::setContentSize(Director::getInstance()->getWinSize());
}

std::string Layer::getDescription() const
{
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

// Answers true, which the one-by-one listener's callback passes on as its result; the other
// default handlers do nothing.
bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// Clears the caller's pointer as well, so a second call with it does nothing. A null listener is
// accepted, and without a dispatcher the pointer is merely cleared.
void Layer::removeListener(EventListener*& listener)
{
    if (!listener) return;
    if (EventDispatcher* dispatcher = _eventDispatcher) dispatcher->removeEventListener(listener);
    listener = nullptr;
}

// Builds the listener for the current touch mode but does not register it; setTouchEnabled does
// that. Null when creation fails.
EventListener* Layer::makeTouchListener()
{
    if (_touchMode == TouchMode::ALL_AT_ONCE) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        if (!listener) return nullptr;
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesCancelled(t, e);
        };
        return listener;
    }
    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) return nullptr;
    // Swallowing is read only here, when a one-by-one listener is built; in all-at-once mode the
    // setting has no effect.
    listener->setSwallowTouches(_swallowsTouches);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return listener;
}

void Layer::setTouchEnabled(bool enabled)
{
    // Repeating the current state returns early, so a listener is never registered twice. The
    // setters below depend on this: they must switch off before switching on.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        removeListener(_touchListener);
        return;
    }
    if (_touchListener || !_eventDispatcher) return;
    _touchListener = makeTouchListener();
    if (_touchListener) _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(TouchMode mode)
{
    if (_touchMode == mode) return;
    _touchMode = mode;
    // The mode is used only while a listener is being built, so a live one is replaced by
    // switching touch off and on. With touch disabled the new mode is just stored for the next
    // time it is enabled.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (_swallowsTouches == swallows) return;
    _swallowsTouches = swallows;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled) return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    EventListener* current = _accelerationListener;
    removeListener(current);
    // Only the local copy was cleared by removeListener, so the member is reset by hand; otherwise
    // it would still point to the removed listener when the method returns early below.
    _accelerationListener = nullptr;
    if (!enabled || !_eventDispatcher) return;
    _accelerationListener = EventListenerAcceleration::create(
        [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
    if (_accelerationListener) {
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

void Layer::setAccelerometerInterval(double interval)
{
    // Passed on only while the accelerometer is enabled and the layer is running. The value is not
    // remembered, so an interval set before that has to be set again.
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(float(interval));
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (_keyboardEnabled == enabled) return;
    _keyboardEnabled = enabled;
    // Follows the accelerometer's pattern: remove through a base-class copy, reset the member,
    // then build a new listener only when enabling. Both callbacks are assigned before the
    // listener is registered, so it is complete once the dispatcher can use it.
    EventListener* current = _keyboardListener;
    removeListener(current);
    _keyboardListener = nullptr;
    if (!enabled || !_eventDispatcher) return;
    _keyboardListener = EventListenerKeyboard::create();
    if (!_keyboardListener) return;
    _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyPressed(key, event);
    };
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyReleased(key, event);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

}  // namespace engine
