/*
 * Gives UI nodes their touch, size, clone and focus behaviour. A touch enters through the listener
 * made by setTouchEnabled, is hit-tested, changes the pressed look, climbs through the enclosing
 * widgets and ends in the callbacks; the camera stored when it began serves the later phases. Size
 * and position are held both as absolute values and as fractions of the parent, and a size change
 * runs down to child widgets through onSizeChanged. With _usingLayoutComponent set, the percent
 * setters hand over to a LayoutComponent instead. Focus is a single static pointer shared by all
 * widgets.
 */
#include "ui/Widget.h"

#include "event/EventDispatcher.h"
#include "event/EventFocus.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"
#include "base/ReplaceableCallback.h"
#include "base/ScopedRetain.h"

namespace engine::ui {

namespace {
namespace widget_sizing {

/// `value` ÷ `side`, or 0 when the side is not positive.
float fractionOf(float value, float side)
{
    return side > 0.0f ? value / side : 0.0f;
}

/// Size as a fraction of the parent size, side by side.
Vec2 percentOf(const Size& size, const Size& parent)
{
    // The axes are independent: a size of 50 x 10 in a 200 x 0 parent gives (0.25, 0).
    return Vec2(fractionOf(size.width, parent.width), fractionOf(size.height, parent.height));
}

/// Position as a fraction of the parent size; (0, 0) when either side is not positive.
Vec2 positionPercentOf(const Vec2& position, const Size& parent)
{
    // Unlike percentOf, one flat side drops both axes: position (50, 10) in a 200 x 0 parent gives
    // (0, 0), not (0.25, 0).
    if (parent.width <= 0.0f || parent.height <= 0.0f) {
        return Vec2::ZERO;
    }
    return Vec2(position.x / parent.width, position.y / parent.height);
}

}  // namespace widget_sizing
}  // namespace

using namespace widget_sizing;

// Holds no reference; the destructor clears it when the focused widget dies, so it does not
// dangle.
Widget* Widget::_focusedWidget = nullptr;

Widget* Widget::create()
{
    return createAutoreleased<Widget>();
}

Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's lambdas capture a raw this, so the listener has to go before the widget does.
    // Inside a destructor this virtual call reaches Widget's own version, not an override.
    setTouchEnabled(false);
    if (_focusedWidget == this) {
        _focusedWidget = nullptr;
    }
    // Gives back the one reference that setLayoutParameter took for each stored parameter.
    for (auto& entry : _layoutParameterDictionary) {
        entry.second->release();
    }
}

bool Widget::init()
{
    if (!ProtectedNode::init()) {
        return false;
    }
    // Renderers come before setBright and ignoreContentAdaptWithSize, because the look hooks and
    // getVirtualRendererSize may be overridden to use them. Running here rather than in the
    // constructor lets the subclass's initRenderer be called.
    initRenderer();
    setBright(true);
    // This default handler is what keeps _focused and _focusedWidget up to date;
    // dispatchFocusEvent itself only calls the handler, so code that replaces it takes over that
    // bookkeeping.
    onFocusChanged = [this](Widget* losing, Widget* gaining) { onFocusChange(losing, gaining); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

// ---- state -----------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setBright(enabled);
}

// The hook runs on each call, even when the value is unchanged, so calling this again re-applies
// the look. Going dark leaves _brightStyle alone; going bright resets it to NORMAL.
void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        _brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setHighlighted(bool highlighted)
{
    // Recorded even when the widget is not bright, since onTouchEnded reads this flag to tell a
    // click from a cancel.
    _highlight = highlighted;
    if (!_bright) {
        onPressStateChangedToDisabled();
        return;
    }
    BrightStyle target = highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
    // onTouchMoved comes here on every move, so the hook is skipped while the look stays the same.
    if (_brightStyle == target) {
        return;
    }
    _brightStyle = target;
    if (highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setTouchEnabled(bool enabled)
{
    // Without this check a second enable would create another listener and lose the pointer to the
    // first.
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget's own reference, given back when touch is switched off.
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        // Each phase keeps the widget alive to its end: a callback it raises (its own, or an
        // enclosing list's) may remove it while the phase still has work to do.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) {
            ScopedRetain guard(this);
            return onTouchBegan(t, e);
        };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) {
            ScopedRetain guard(this);
            onTouchMoved(t, e);
        };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) {
            ScopedRetain guard(this);
            onTouchEnded(t, e);
        };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) {
            ScopedRetain guard(this);
            onTouchCancelled(t, e);
        };
        if (_eventDispatcher) {
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
        }
    } else if (_touchListener) {
        if (_eventDispatcher) {
            _eventDispatcher->removeEventListener(_touchListener);
        }
        _touchListener->release();
        _touchListener = nullptr;
    }
}

bool Widget::isSwallowTouches() const
{
    return _touchListener && _touchListener->isSwallowTouches();
}

// ---- flipping and scale ----------------------------------------------------------------------

void Widget::setFlippedX(bool flipped)
{
    // Read the scale under the old flag, then write it under the new one. With a scale of 2,
    // turning the flip on stores -2 while getScaleX still returns 2. Setting the flag first would
    // read -2 and store 2 again, so nothing would flip.
    float scale = getScaleX();
    _flippedX = flipped;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flipped)
{
    // Same order as setFlippedX: read, change the flag, write back.
    float scale = getScaleY();
    _flippedY = flipped;
    setScaleY(scale);
}

void Widget::setScaleX(float scaleX)
{
    ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX);
}

float Widget::getScaleX() const
{
    return _flippedX ? -ProtectedNode::getScaleX() : ProtectedNode::getScaleX();
}

void Widget::setScaleY(float scaleY)
{
    ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY);
}

float Widget::getScaleY() const
{
    return _flippedY ? -ProtectedNode::getScaleY() : ProtectedNode::getScaleY();
}

void Widget::setScale(float scale)
{
    // Goes through the overrides above so that a flipped axis keeps its negative stored scale. Z
    // has no flip.
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

// ---- size and position -----------------------------------------------------------------------

Size Widget::parentContentSize() const
{
    return _parent ? _parent->getContentSize() : Size::ZERO;
}

bool Widget::runningInWidgetParent() const
{
    return _running && getWidgetParent() != nullptr;
}

void Widget::setContentSize(const Size& size)
{
    // The comparison is with the size in force, not with _customSize, so an early return leaves
    // _customSize and _sizePercent untouched. Callers that need those changed write them after
    // this call.
    if (size.equals(_contentSize)) {
        return;
    }
    ProtectedNode::setContentSize(size);
    _customSize = size;
    // The requested size lives on in _customSize while the renderer's size takes effect: asking
    // for 100 x 40 with a 64 x 64 renderer gives a content size of 64 x 64. In the base class
    // getVirtualRendererSize returns _contentSize, so the requested size stands.
    if (!_unifySize && _ignoreSize) {
        _contentSize = getVirtualRendererSize();
    }
    // Outside a running parent the stored percent is kept as it is; onEnter brings size and
    // percent into line later.
    if (!_usingLayoutComponent && _running && _parent) {
        _sizePercent = percentOf(_customSize, parentContentSize());
    }
    onSizeChanged();
}

LayoutComponent* Widget::getOrCreateLayoutComponent() { return LayoutComponent::bindLayoutComponent(this); }

void Widget::setSizeType(SizeType type)
{
    // Without a layout component nothing is resized here; the type is read at the next
    // updateSizeAndPosition.
    _sizeType = type;
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setUsingPercentContentSize(type == SizeType::PERCENT);
        }
    }
}

void Widget::setPositionType(PositionType type)
{
    _positionType = type;
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setPositionPercentXEnabled(type == PositionType::PERCENT);
            component->setPositionPercentYEnabled(type == PositionType::PERCENT);
        }
    }
}

Vec2 Widget::getPositionPercent() const
{
    if (_usingLayoutComponent) {
        // Looks the component up without creating one, unlike the setters; when there is none, the
        // widget's own stored percent is returned.
        if (auto* component = dynamic_cast<LayoutComponent*>(getComponent(LayoutComponent::kName))) {
            return Vec2(component->getPositionPercentX(), component->getPositionPercentY());
        }
    }
    return _positionPercent;
}

// Applies the percent at once when running: (0.5, 0.2) of a 400 x 300 parent gives 200 x 60. The
// size type is not changed, so the widget follows later parent resizes by percent only if its type
// is PERCENT.
void Widget::setSizePercent(const Vec2& percent)
{
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setUsingPercentContentSize(true);
            component->setPercentContentSize(percent);
            component->refreshLayout();
        }
        return;
    }
    _sizePercent = percent;
    Size candidate = _customSize;
    if (_running && _parent) {
        Size parent = parentContentSize();
        candidate = Size(parent.width * percent.x, parent.height * percent.y);
    }
    setContentSize(_ignoreSize ? getVirtualRendererSize() : candidate);
    // setContentSize may have stored the renderer's size as the custom size, or returned early
    // without storing anything, so the wanted size is written here.
    _customSize = candidate;
}

void Widget::setPosition(const Vec2& position)
{
    // The percent is derived only under a widget parent, whereas setContentSize accepts a parent
    // of any node type.
    if (!_usingLayoutComponent && runningInWidgetParent()) {
        _positionPercent = positionPercentOf(position, parentContentSize());
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent)
{
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setPositionPercentX(percent.x);
            component->setPositionPercentY(percent.y);
            component->refreshLayout();
        }
        return;
    }
    _positionPercent = percent;
    // Before the widget runs, the percent is just stored; onEnter turns it into a position if the
    // position type is PERCENT.
    if (runningInWidgetParent()) {
        Size parent = parentContentSize();
        setPosition(Vec2(parent.width * percent.x, parent.height * percent.y));
    }
}

void Widget::updateSizeAndPosition()
{
    updateSizeAndPosition(parentContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize)
{
    if (_sizeType == SizeType::ABSOLUTE) {
        setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        // Needed even after setContentSize, which returns early when the widget's size is
        // unchanged although the parent's size is new.
        _sizePercent = percentOf(_customSize, parentSize);
    } else {
        Size candidate(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreSize ? getVirtualRendererSize() : candidate);
        _customSize = candidate;
    }
    Vec2 position = getPosition();
    if (_positionType == PositionType::ABSOLUTE) {
        _positionPercent = positionPercentOf(position, parentSize);
    } else {
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
    }
    setPosition(position);
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // In this mode the argument is not stored and the custom size is applied whatever was asked.
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore) {
        return;
    }
    _ignoreSize = ignore;
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    // A widget with a fixed size passes its custom size, so setContentSize returns early when that
    // is already in force and the children are not laid out again.
    setContentSize((_unifySize || _ignoreSize) ? size : _customSize);
}

void Widget::onSizeChanged()
{
    if (_usingLayoutComponent) {
        return;
    }
    // Reaches direct widget children; each one whose size changes does the same for its own. The
    // descent stops at a child that keeps its size and at plain nodes.
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            widget->updateSizeAndPosition(_contentSize);
        }
    }
}

float Widget::getLeftBoundary() const
{
    // At x = 100 with anchor 0.5 and width 40 the left edge is 80 and the right edge 120. Scale
    // and rotation are not taken into account.
    return getPosition().x - getAnchorPoint().x * _contentSize.width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * _contentSize.height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + _contentSize.width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + _contentSize.height;
}

// ---- layout parameters -----------------------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) {
        return;
    }
    int type = parameter->getLayoutType();
    // Retained before the old entry is released, so that passing the parameter already stored does
    // not destroy it. Parameters of other kinds stay in the dictionary.
    parameter->retain();
    auto found = _layoutParameterDictionary.find(type);
    if (found != _layoutParameterDictionary.end()) {
        found->second->release();
    }
    _layoutParameterDictionary[type] = parameter;
    _layoutParameterType = type;
}

LayoutParameter* Widget::getLayoutParameter() const
{
    auto found = _layoutParameterDictionary.find(_layoutParameterType);
    return found == _layoutParameterDictionary.end() ? nullptr : found->second;
}

// ---- touch -----------------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const
{
    // The rectangle is in the widget's own coordinates; position, scale and rotation enter through
    // the world-to-node transform.
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return isScreenPointInRect(point, camera, getWorldToNodeTransform(), rect, hitPoint);
}

bool Widget::acceptsTouches() const
{
    if (!isVisible() || !isEnabled()) {
        return false;
    }
    // Enabled exists only on widgets, so plain nodes are stepped over and a disabled panel further
    // up still blocks the touch. Visibility, checked next, counts for every node above.
    for (Widget* ancestor = getAncestorWidget(this); ancestor; ancestor = getAncestorWidget(ancestor)) {
        if (!ancestor->isEnabled()) {
            return false;
        }
    }
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // 1. Nothing hit yet.
    _hitted = false;
    // 2. The widget and everything above it must take touches.
    if (acceptsTouches()) {
        // 3. Where the finger came down, in world coordinates.
        _touchBeganPosition = touch->getLocation();
        // 4-5. Hit through the visiting camera, inside every clipping layout above.
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr) &&
            isClippingParentContainsPoint(_touchBeganPosition)) {
            // Kept because onTouchMoved must test through the camera that took the press, and
            // because propagateTouchEvent lends it to the parent.
            _hittedByCamera = camera;
            _hitted = true;
        }
    }
    // 6. Not claimed.
    if (!_hitted) {
        return false;
    }
    // 7-9. Pressed look, hand-over, callback.
    setHighlighted(true);
    // In each phase the enclosing widgets are told before the widget's own callback runs.
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    }
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/)
{
    _touchMovePosition = touch->getLocation();
    // Sliding off the widget drops the pressed look and sliding back restores it. The flag left by
    // the last move decides between click and cancel on release. Clipping layouts are checked only
    // when the touch begins.
    setHighlighted(hitTest(_touchMovePosition, _hittedByCamera, nullptr));
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    }
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/)
{
    _touchEndPosition = touch->getLocation();
    // Handed up before _highlight is read, so an enclosing widget that unhighlights the sender
    // here turns the click into a cancel.
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    }
    // A widget disabled or hidden (or under a disabled or hidden one) while pressed is not
    // clicked by the release: the press ends as cancelled.
    const bool stillOnWidget = _highlight && acceptsTouches();
    // Has to follow the read of _highlight above; clearing it first would make every release a
    // cancel.
    setHighlighted(false);
    if (stillOnWidget) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/)
{
    setHighlighted(false);
    // The scrolling container that took over the drag ends it too (springs back, settles its
    // page); unhighlighted first, so a list does not take the cancelled press for a selection.
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    }
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    // The sender stays the touched widget all the way up. The climb ends at an override that does
    // not pass the event on; _propagateTouchEvents of the widgets in between is not consulted.
    propagateTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    // Only a direct widget parent counts: a plain node in between ends the climb, unlike in
    // getAncestorWidget.
    Widget* parent = getWidgetParent();
    if (!parent) {
        return;
    }
    ScopedRetain guard(parent);  // its handling may close the panel that holds it
    // Lent for the length of the call so that the parent can hit-test through the same camera, as
    // it may not have been touched itself.
    parent->_hittedByCamera = _hittedByCamera;
    parent->interceptTouchEvent(type, sender, touch);
    parent->_hittedByCamera = nullptr;
}

bool Widget::isClippingParentContainsPoint(const Vec2& point)
{
    // The visiting camera may be null when this is called outside a visit; the camera of the
    // current touch then stands in.
    const Camera* camera = Camera::getVisitingCamera() ? Camera::getVisitingCamera() : _hittedByCamera;
    for (Widget* ancestor = getAncestorWidget(this); ancestor; ancestor = getAncestorWidget(ancestor)) {
        auto* layout = dynamic_cast<Layout*>(ancestor);
        // Each clipping layout above must contain the point, so a button half scrolled out of its
        // list reacts only on the part still showing.
        if (layout && layout->isClippingEnabled() && !layout->hitTest(point, camera, nullptr)) {
            return false;
        }
    }
    return true;
}

void Widget::callTouchCallback(TouchEventType type)
{
    callReplaceable(_touchEventCallback, this, type);
}

void Widget::pushDownEvent()
{
    // The listener's lambdas already hold the widget, but a subclass can call this directly,
    // without that protection.
    ScopedRetain guard(this);
    callTouchCallback(TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    ScopedRetain guard(this);
    callTouchCallback(TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    // The touch callback may remove the widget; without this reference the click listener would
    // then be read from a destroyed object.
    ScopedRetain guard(this);
    callTouchCallback(TouchEventType::ENDED);
    callReplaceable(_clickEventListener, this);
}

void Widget::cancelUpEvent()
{
    ScopedRetain guard(this);
    callTouchCallback(TouchEventType::CANCELED);
}

// ---- relatives and looks ---------------------------------------------------------------------

Widget* Widget::getWidgetParent() const
{
    return dynamic_cast<Widget*>(_parent);
}

Widget* Widget::getAncestorWidget(const Node* node)
{
    // The search starts above the node, so a widget is not returned as its own ancestor; a null
    // node gives null.
    for (const Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(const_cast<Node*>(parent))) {
            return widget;
        }
    }
    return nullptr;
}

GLProgramState* Widget::getNormalGLProgramState()
{
    return GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP);
}

GLProgramState* Widget::getGrayGLProgramState()
{
    return GLProgramState::getOrCreateWithGLProgramName(kShaderUIGrayScale);
}

void Widget::updateChildrenDisplayedRGBA()
{
    setColor(getColor());
    setOpacity(getOpacity());
}

// ---- cloning ---------------------------------------------------------------------------------

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (copy) {
        // Properties go first: setting the size lays out widget children, and the model's have not
        // been added yet.
        copy->copyProperties(this);
        copy->copyClonedWidgetChildren(this);
    }
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren()) {
        // Children that are not widgets have no clone() here and are left out of the copy.
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) {
                addChild(copy);
            }
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // Must follow setEnabled, which also sets bright; a model that is enabled but not bright would
    // otherwise come out bright.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // Assigned directly, since ignoreContentAdaptWithSize would also resize the copy.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    // Written after setContentSize, which overwrites the custom size with the one in force.
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    // getScaleX returns the scale without the flip, and setFlippedX below adds the sign: a flipped
    // model of scale 2 first stores 2 here, then -2.
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    // The function objects are copied with their captures, so a callback that captured the model's
    // pointer still refers to the model.
    _touchEventCallback = model->_touchEventCallback;
    _clickEventListener = model->_clickEventListener;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    _propagateTouchEvents = model->_propagateTouchEvents;
    copySpecialProperties(model);
    for (auto& entry : model->_layoutParameterDictionary) {
        // Cloned rather than shared, so each widget holds its own parameter objects.
        setLayoutParameter(entry.second->clone());
    }
}

// ---- focus -----------------------------------------------------------------------------------

void Widget::onFocusChange(Widget* losing, Widget* gaining)
{
    // Losing comes before gaining, so a widget passed as both ends up focused.
    if (losing) {
        losing->setFocused(false);
    }
    if (gaining) {
        gaining->setFocused(true);
        _focusedWidget = gaining;
    }
}

void Widget::dispatchFocusEvent(Widget* losing, Widget* gaining)
{
    // A caller may name a widget that has already lost focus; the real holder takes its place. A
    // null losing widget stays null.
    if (losing && !losing->isFocused()) {
        losing = _focusedWidget;
    }
    if (gaining == losing) {
        return;
    }
    if (gaining && gaining->onFocusChanged) {
        gaining->onFocusChanged(losing, gaining);
    }
    // Both handlers get the same pair. With the default handler the second call repeats the first
    // and changes nothing.
    if (losing && losing->onFocusChanged) {
        losing->onFocusChanged(losing, gaining);
    }
    // The event lives on the stack, so a listener must not keep its address after the dispatch.
    EventFocus event(losing, gaining);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // A provider that returns null for this direction leaves the choice to the layout search
    // below.
    if (onNextFocusedWidget && onNextFocusedWidget(direction)) {
        Widget* next = onNextFocusedWidget(direction);
        dispatchFocusEvent(this, next);
        return next;
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (!isFocused() && !currentLayout) {
        return current;
    }
    // The enclosing layout is asked first; a layout with no layout above it searches by itself.
    if (auto* parentLayout = dynamic_cast<Layout*>(_parent)) {
        return parentLayout->findNextFocusedWidget(direction, current);
    }
    return currentLayout ? currentLayout->findNextFocusedWidget(direction, current) : current;
}

// ---- node hooks ------------------------------------------------------------------------------

void Widget::onEnter()
{
    // Percentages set before the widget was running are resolved against the parent here. In
    // layout-component mode the widget's own percent values are not used.
    if (!_usingLayoutComponent) {
        updateSizeAndPosition();
    }
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // Runs before drawing so that renderers marked dirty are fitted in the same frame. A hidden
    // widget returns earlier and is fitted once it is shown again.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine::ui
