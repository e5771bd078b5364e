#pragma once

#include <functional>

#include "base/Vector.h"
#include "ui/Layout.h"

namespace engine::ui {

/// Shows one page at a time out of a row of pages, each the size of the view. On release the
/// view turns to the next or previous page when the current one was dragged past the threshold,
/// or glides back otherwise, in a 0.2-second linear motion, then reports a turning event. The
/// first and last pages cannot be dragged away from the view's edges.
class PageView : public Layout {
public:
    enum class Direction { HORIZONTAL = 0, VERTICAL = 1 };
    enum class TouchDirection { LEFT = 0, RIGHT, UP, DOWN };
    enum class AutoScrollDirection { LEFT = 0, RIGHT, UP, DOWN };
    enum class EventType { TURNING = 0 };
    using PageViewCallback = std::function<void(Ref*, EventType)>;
    /// The older listener form: a member function of `target` taking (sender, event code).
    using EventSelector = void (Ref::*)(Ref*, int);

    /// An empty horizontal page view, autoreleased; null when initialisation fails.
    static PageView* create();

    PageView();
    ~PageView() override;
    bool init() override;
    std::string getDescription() const override { return "PageView"; }

    /// Appends `page`; null and pages already present are ignored. The first page becomes current.
    void addPage(Layout* page);
    const Vector<Layout*>& getPages() const { return _pages; }
    /// Index of the current page, -1 without pages.
    long getCurPageIndex() const { return _curPageIdx; }
    /// Starts the 0.2-second turn to page `index`; ignored for an index out of range.
    void scrollToPage(long index);
    /// One drag step of every page by `offset`, clamped at the first and last pages; false when
    /// it clamped or there is nothing to move.
    bool scrollPages(const Vec2& offset);
    /// Whether a turn is animating.
    bool isAutoScrolling() const { return _isAutoScrolling; }

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    /// Uses `threshold` (points) instead of half the page size from now on.
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }

    void addEventListener(PageViewCallback callback) { _eventCallbackPage = std::move(callback); }
    /// The older listener form; `target` is not retained.
    void addEventListenerPageView(Ref* target, EventSelector selector);

    void setLayoutType(Type /*type*/) override {}
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    void doLayout() override;
    void onSizeChanged() override;
    /// A page taken out of the view stops being one of its pages.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

private:
    void forgetPage(Layout* page);
    void updateAllPagesPosition();
    void updateAllPagesSize();
    void movePages(const Vec2& offset);
    void autoScroll(float dt);
    void raisePageTurningEvent();

    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0.0f;
    float _autoScrollSpeed = 0.0f;
    AutoScrollDirection _autoScrollDirection = AutoScrollDirection::LEFT;
    Direction _direction = Direction::HORIZONTAL;
    long _curPageIdx = -1;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDirection = TouchDirection::LEFT;
    Layout* _leftBoundaryChild = nullptr;   // the first page, noted at each layout
    Layout* _rightBoundaryChild = nullptr;  // the last page
    float _nearBoundary = 0.0f;
    float _farBoundary = 0.0f;
    float _customScrollThreshold = 0.0f;
    bool _usingCustomScrollThreshold = false;
    float _childFocusCancelOffset = 5.0f;
    bool _childTouchTakenOver = false;  // a child's touch travelled far enough to drag the pages
    Ref* _pageViewEventListener = nullptr;
    EventSelector _pageViewEventSelector = nullptr;
    PageViewCallback _eventCallbackPage;
};

}  // namespace engine::ui
