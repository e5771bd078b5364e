#pragma once

#include <functional>
#include <map>
#include <string>

#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "scene/ProtectedNode.h"
#include "ui/LayoutParameter.h"

namespace engine {
class Camera;
class EventListenerTouchOneByOne;
class Event;
class GLProgramState;
class Touch;
}  // namespace engine

namespace engine::ui {

class LayoutComponent;

/// Texture source of every widget image loader: a file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

/// The interface through which a layout reads a child's current layout parameter.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    /// The parameter of the current kind, or null.
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

/// Base of every UI control: a node with protected renderer children, its own touch handling
/// (hit test, highlight, propagation to enclosing widgets, callbacks), percent sizes and
/// positions, layout parameters, flipping, cloning and focus bookkeeping.
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class TouchEventType { BEGAN = 0, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };
    enum class FocusDirection { LEFT = 0, RIGHT, UP, DOWN };

    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;
    using EventCallback = std::function<void(Ref*, int)>;
    using FocusChangedHandler = std::function<void(Widget*, Widget*)>;
    using NextFocusProvider = std::function<Widget*(FocusDirection)>;

    /// A plain widget, autoreleased; null when initialisation fails.
    static Widget* create();

    Widget();
    ~Widget() override;
    bool init() override;
    std::string getDescription() const override { return "Widget"; }

    // ---- state -------------------------------------------------------------------------------
    /// Sets enabled and bright together and applies the normal or disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// Applies the normal look (true) or the disabled look (false).
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    BrightStyle getBrightStyle() const { return _brightStyle; }
    /// Turns the pressed look on or off; a widget that is not bright shows its disabled look.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlight; }
    /// Creates (or removes) the widget's swallowing one-by-one touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// The listener's swallow flag; false without listener.
    bool isSwallowTouches() const;
    /// Whether every touch phase is also handed to the enclosing widgets.
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setUnifySizeEnabled(bool enabled) { _unifySize = enabled; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setLayoutComponentEnabled(bool enabled) { _usingLayoutComponent = enabled; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }
    /// The node's layout component, created and attached when missing; null on allocation failure.
    LayoutComponent* getOrCreateLayoutComponent();
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }

    // ---- flipping and scale ------------------------------------------------------------------
    virtual void setFlippedX(bool flipped);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flipped);
    virtual bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    float getScale() const override { return getScaleX(); }

    // ---- size and position -------------------------------------------------------------------
    using Node::setPosition;
    void setPosition(const Vec2& position) override;
    void setContentSize(const Size& size) override;
    /// Same as setContentSize.
    virtual void setSize(const Size& size) { setContentSize(size); }
    virtual const Size& getSize() const { return getContentSize(); }
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    /// Stores the type; in layout-component mode also switches the component's percent size.
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    const Size& getCustomSize() const { return _customSize; }
    void setPositionPercent(const Vec2& percent);
    /// The position as a share of the parent's size; from the layout component in its mode.
    Vec2 getPositionPercent() const;
    /// Stores the type; in layout-component mode also switches the component's percent position.
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    /// Re-applies percent sizes and positions against `parentSize`.
    void updateSizeAndPosition(const Size& parentSize);
    /// As above with the parent's content size (nothing without a parent).
    void updateSizeAndPosition();
    /// Whether the content size follows the renderer's size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// For subclasses when their renderer's size changes.
    void updateContentSizeWithTextureSize(const Size& size);
    /// The node that draws the widget (the widget itself here).
    virtual Node* getVirtualRenderer() { return this; }
    /// The renderer's natural size (the content size here).
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual void onSizeChanged();

    /// Edges in the parent's coordinates.
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // ---- layout parameters -------------------------------------------------------------------
    /// Stores the parameter under its kind and makes that kind current; null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    /// The parameter of the current kind, or null.
    LayoutParameter* getLayoutParameter() const override;

    // ---- touch -------------------------------------------------------------------------------
    /// Whether the camera ray through the world `point` hits the widget's content rectangle.
    virtual bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// Called with every phase of a descendant's touch; the default passes it on upward.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    /// Hands a touch phase to the enclosing widget, lending it this widget's hit camera.
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    /// True unless an enclosing clipping layout does not contain the world `point`.
    bool isClippingParentContainsPoint(const Vec2& point);
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    /// The camera through which the current touch hit the widget, or null.
    const Camera* getHitCamera() const { return _hittedByCamera; }

    // ---- callbacks ---------------------------------------------------------------------------
    void addTouchEventListener(TouchCallback callback) { _touchEventCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { _clickEventListener = std::move(callback); }
    virtual void addStudioEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    // ---- relatives ---------------------------------------------------------------------------
    /// The parent when it is a widget, else null.
    Widget* getWidgetParent() const;
    /// The nearest enclosing widget of `node`, or null.
    static Widget* getAncestorWidget(const Node* node);

    /// Shared program states for normal and grey (disabled) looks.
    static GLProgramState* getNormalGLProgramState();
    static GLProgramState* getGrayGLProgramState();
    /// Re-cascades the widget's colour and opacity into children and renderers.
    void updateChildrenDisplayedRGBA();

    // ---- cloning -----------------------------------------------------------------------------
    /// A new widget of the same class with the same properties and widget children; null on failure.
    Widget* clone();
    void copyProperties(Widget* model);

    // ---- focus -------------------------------------------------------------------------------
    bool isFocused() const { return _focused; }
    void setFocused(bool focused) { _focused = focused; }
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    /// The widget that has focus, or null.
    static Widget* getCurrentFocusedWidget() { return _focusedWidget; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    /// Moves focus from `losing` (or the focused widget) to `gaining` and posts an EventFocus.
    void dispatchFocusEvent(Widget* losing, Widget* gaining);
    void onFocusChange(Widget* losing, Widget* gaining);
    FocusChangedHandler onFocusChanged;
    NextFocusProvider onNextFocusedWidget;

    // ---- node hooks --------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

protected:
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    /// Re-fits the renderers when marked dirty (nothing here).
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    /// The parent's content size, or zero without a parent.
    Size parentContentSize() const;
    /// Whether the widget is running inside a widget parent.
    bool runningInWidgetParent() const;

    bool _usingLayoutComponent = false;
    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _hitted = false;
    const Camera* _hittedByCamera = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    std::map<int, LayoutParameter*> _layoutParameterDictionary;
    int _layoutParameterType = 0;
    bool _focused = false;
    bool _focusEnabled = true;
    TouchCallback _touchEventCallback;
    ClickCallback _clickEventListener;
    EventCallback _eventCallback;
    std::string _callbackType;
    std::string _callbackName;

    static Widget* _focusedWidget;

private:
    /// Step 2 of touch began: the widget, every enclosing widget and every ancestor can take it.
    bool acceptsTouches() const;
    void callTouchCallback(TouchEventType type);
};

}  // namespace engine::ui
