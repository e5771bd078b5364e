#pragma once

#include <string>
#include <vector>

#include "event/EventKeyboard.h"
#include "scene/Node.h"

namespace engine {

class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;
class Touch;
struct Acceleration;

/// A full-screen container of a screen's content. It can register its own touch, keyboard and
/// accelerometer listeners, which forward to the overridable handlers below.
class Layer : public Node {
public:
    /// How a self-registered touch listener receives touches.
    enum class TouchMode { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    /// A layer of the window's size; autoreleased, null on failure.
    static Layer* create();

    Layer();
    ~Layer() override;

    /// Content size = the window size; true.
    bool init() override;
    /// "<Layer | Tag = N>".
    std::string getDescription() const override;

    // ---- handlers, meant to be overridden -------------------------------------------------------
    /// Answers true: a plain layer claims every touch offered one by one.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    // ---- self-registered listeners --------------------------------------------------------------
    /// Registers (or removes) a touch listener of the current mode bound to this layer.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Stores the mode; a registered touch listener is replaced by one of the new mode.
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return _touchMode; }
    /// Stores the swallow flag; a registered touch listener is replaced to reflect it.
    virtual void setSwallowsTouches(bool swallows);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    /// Registers (or removes) an acceleration listener and switches the accelerometer.
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    /// Sets the accelerometer interval while enabled and running; nothing otherwise.
    virtual void setAccelerometerInterval(double interval);
    /// Registers (or removes) a keyboard listener bound to this layer.
    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    /// Same as setKeyboardEnabled.
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }
    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }

    /// The registered touch listener, or null.
    EventListener* getTouchListener() const { return _touchListener; }
    /// The registered keyboard listener, or null.
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }
    /// The registered acceleration listener, or null.
    EventListenerAcceleration* getAccelerationListener() const { return _accelerationListener; }

protected:
    /// Content size = the window size.
    void fillWindow();
    EventListener* makeTouchListener();
    void removeListener(EventListener*& listener);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerAcceleration* _accelerationListener = nullptr;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

}  // namespace engine
