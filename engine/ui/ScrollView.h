#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "ui/Layout.h"

namespace engine::ui {

class ScrollViewBar;

/// A clipping window onto a larger inner container that the user drags vertically,
/// horizontally or both ways. After release the container glides on with the measured speed
/// (inertia) and, with bounce on, springs back from beyond its edges. Children added to the
/// view go into the inner container. Auto-hiding scroll bars show where the window lies.
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
    };
    using ScrollViewCallback = std::function<void(Ref*, EventType)>;
    /// The older listener form: a member function of `target` taking (sender, event code).
    using EventSelector = void (Ref::*)(Ref*, int);

    /// A vertical scroll view, autoreleased; null when initialisation fails.
    static ScrollView* create();

    ScrollView();
    ~ScrollView() override;
    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }

    // ---- children (all of them live in the inner container) ----------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    std::size_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Also sorts the inner container's children, the ones getChildren shows.
    void sortAllChildren() override;

    // ---- container ---------------------------------------------------------------------------
    Layout* getInnerContainer() const { return _innerContainer; }
    /// Resizes the container (never below the view's size) keeping its top edge in place.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /// Places the container and raises the bounce and container-moved events; nothing when unchanged.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    // ---- behaviour ---------------------------------------------------------------------------
    /// Stores the direction; with bars on, recreates them for it.
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    /// Whether an animated scroll is running.
    bool isAutoScrolling() const { return _autoScrolling; }

    // ---- jumps (no animation; each clamps through jumpToDestination) -------------------------
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    /// The corner jumps and jumpToPercentBoth act only when the direction is BOTH.
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    /// 0 shows the top, 100 the bottom.
    virtual void jumpToPercentVertical(float percent);
    /// 0 shows the left edge, 100 the right edge.
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBoth(const Vec2& percent);

    // ---- animated scrolls to a percentage (same targets as the jumps) ------------------------
    /// Glides over `time` seconds to where jumpToPercentVertical(percent) would jump.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    /// Glides over `time` seconds to where jumpToPercentHorizontal(percent) would jump.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    /// Direction BOTH only: glides to where jumpToPercentBoth(percent) would jump.
    void scrollToPercentBoth(const Vec2& percent, float time, bool attenuated);

    // ---- listeners ---------------------------------------------------------------------------
    /// Receives every event, the container-moved one included.
    virtual void addEventListener(ScrollViewCallback callback) { _scrollViewEventCallback = std::move(callback); }
    /// Receives every event but container-moved; `target` is not retained.
    void addEventListenerScrollView(Ref* target, EventSelector selector);

    // ---- scroll bars -------------------------------------------------------------------------
    /// Nothing when unchanged; off removes the bars, on creates them.
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarWidth(float width);
    /// The vertical bar's width, else the horizontal bar's, else 0.
    float getScrollBarWidth() const;
    void setScrollBarColor(const Color3B& color);
    void setScrollBarAutoHideEnabled(bool enabled);
    void setScrollBarAutoHideTime(float seconds);
    /// The bars, or null when the direction or the switch leaves them out.
    ScrollViewBar* getVerticalScrollBar() const { return _verticalScrollBar; }
    ScrollViewBar* getHorizontalScrollBar() const { return _horizontalScrollBar; }

    // ---- scrolling steps (also used by the list view) ----------------------------------------
    /// How far the container, moved by `addition`, would have to move back to lie in the view.
    virtual Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO);
    /// Whether the container lies beyond an edge now.
    bool isOutOfBoundary();
    /// One drag step; false when it reached both a vertical and a horizontal edge.
    bool scrollChildren(float dx, float dy);
    /// Animates the container by `delta` over `time` seconds, easing out when attenuated.
    void startAutoScroll(const Vec2& delta, float time, bool attenuated);
    /// An attenuated auto-scroll whose duration follows the release `velocity`.
    virtual void startAttenuatingAutoScroll(const Vec2& delta, const Vec2& velocity);
    /// Auto-scroll by `destination` − container position.
    void startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated);
    /// Stops a running auto-scroll without moving the container.
    void stopAutoScroll();
    /// `v` with x zeroed for a vertical view and y zeroed for a horizontal one.
    Vec2 maskByDirection(const Vec2& v) const;

    // ---- node and widget hooks ---------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void onSizeChanged() override;
    void doLayout() override;

protected:
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void initScrollBar();
    void removeScrollBar();
    /// Moves the container, then feeds the bars the new out-of-boundary amount.
    void moveInnerContainer(const Vec2& position);
    /// Places the container at `destination`, clamped at the lower and left extents.
    void jumpToDestination(const Vec2& destination);
    /// The container positions that show a vertical or horizontal percentage (0 top / left).
    float percentVerticalPosition(float percent) const;
    float percentHorizontalPosition(float percent) const;
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    /// Starts the spring back when bounce is on and the container lies beyond an edge.
    bool startBounceBackIfNeeded();
    /// The listeners receive (this, code) in the order: older selector, callback, studio callback.
    void dispatchScrollEvent(EventType type);
    /// Marks the cached out-of-boundary amount for recomputation.
    void markOutOfBoundaryDirty() { _outOfBoundaryDirty = true; }
    /// The out-of-boundary computation against the given view edges.
    Vec2 outOfBoundaryAgainst(const Vec2& addition, float left, float right, float top, float bottom) const;
    /// Caches the result for a zero `addition`.
    Vec2 cachedOutOfBoundary(const Vec2& addition, float left, float right, float top, float bottom);

    Layout* _innerContainer = nullptr;  // a protected child
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _bePressed = false;
    float _childFocusCancelOffsetInInch = 7.0f / 160.0f;

private:
    enum class Edge { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };

    bool calculateTouchPoints(Touch* touch, Vec2* current, Vec2* previous) const;
    void gatherTouchMove(const Vec2& delta);
    Vec2 calculateTouchMoveVelocity() const;
    void processAutoScrolling(float dt);
    bool checkAutoScrollBrake();
    void raiseEdgeEvent(Edge edge, bool bounce);
    float convertDistanceToInches(const Vec2& distance) const;
    void refreshScrollBars(const Vec2& outOfBoundary);

    bool _childTouchTakenOver = false;  // a child's touch travelled far enough to scroll the view
    std::deque<Vec2> _touchMoveDisplacements;
    std::deque<float> _touchMoveTimeDeltas;
    std::int64_t _touchMovePreviousTimestamp = 0;

    bool _autoScrolling = false;
    bool _autoScrollAttenuate = true;
    Vec2 _autoScrollStartPosition;
    Vec2 _autoScrollTargetDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollAccumulatedTime = 0.0f;
    bool _autoScrollCurrentlyOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _autoScrollBrakingStartPosition;

    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _outOfBoundaryAmount;
    bool _outOfBoundaryDirty = true;

    bool _scrollBarEnabled = true;
    ScrollViewBar* _verticalScrollBar = nullptr;  // protected children
    ScrollViewBar* _horizontalScrollBar = nullptr;

    Ref* _scrollViewEventListener = nullptr;
    EventSelector _scrollViewEventSelector = nullptr;
    ScrollViewCallback _scrollViewEventCallback;
};

}  // namespace engine::ui
