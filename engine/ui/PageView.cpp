/*
 * Keeps a row of pages on a grid around the current one, moves them together with the finger and
 * glides them back onto the grid after release. Touches reach the drag and release logic directly
 * or through a child's touch passed to interceptTouchEvent; the release picks a page, and
 * scrollToPage turns the choice into a signed distance that update() uses up frame by frame. Drags
 * and turns both go through scrollPages, whose clamps depend on the last drag direction and on the
 * end pages noted by doLayout. Added pages take their places at the next doLayout.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "event/Touch.h"
#include "base/ScopedRetain.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

namespace {
namespace page_turning {

constexpr float kTurnDuration = 0.2f;  // every turn takes this long, whatever its length


}  // namespace page_turning
}  // namespace

using namespace page_turning;

PageView* PageView::create()
{
    return createAutoreleased<PageView>();
}

PageView::PageView() = default;

PageView::~PageView() = default;

bool PageView::init()
{
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    // Turns advance in update(); without this call scrollToPage would set up a turn that never
    // moves.
    scheduleUpdate();
}

// ---- pages -----------------------------------------------------------------------------------

void PageView::addPage(Layout* page)
{
    if (!page || _pages.contains(page)) {
        return;
    }
    addChild(page);
    _pages.pushBack(page);
    if (_curPageIdx == -1) {
        _curPageIdx = 0;
    }
    _doLayoutDirty = true;
}

void PageView::removeChild(Node* child, bool cleanup)
{
    // The parent has to be tested before the base class detaches the child. A Layout that is not
    // in _pages passes too, and forgetPage ignores it.
    if (auto* page = dynamic_cast<Layout*>(child); page && child->getParent() == this) {
        forgetPage(page);
    }
    Layout::removeChild(child, cleanup);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    // Iterates over a copy because forgetPage erases from _pages.
    const Vector<Layout*> pages = _pages;
    for (Layout* page : pages) {
        forgetPage(page);
    }
    Layout::removeAllChildrenWithCleanup(cleanup);
}

void PageView::forgetPage(Layout* page)
{
    const long index = static_cast<long>(_pages.getIndex(page));
    if (index < 0) {
        return;
    }
    // The page in view stays in view when an earlier one goes; the ends are noted again at once,
    // as a drag may come before the next layout.
    if (index < _curPageIdx) {
        --_curPageIdx;
    }
    _pages.eraseObject(page);
    // Covers the removal of the current page at the end: with three pages and index 2, erasing the
    // last gives min(2, 1) = 1. Erasing the sole page gives min(0, -1) = -1, the value for no
    // pages.
    _curPageIdx = std::min(_curPageIdx, static_cast<long>(_pages.size()) - 1);
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
    _doLayoutDirty = true;
}

void PageView::setDirection(Direction direction)
{
    _direction = direction;
    // The drag clamps follow the last drag step; until the first step along the new axis they
    // must hold along it too (a turn by code before any touch moves the pages through them).
    _touchMoveDirection = direction == Direction::HORIZONTAL ? TouchDirection::LEFT : TouchDirection::UP;
    onSizeChanged();
}

void PageView::setCustomScrollThreshold(float threshold)
{
    _customScrollThreshold = threshold;
    // Without this flag, handleReleaseLogic overwrites the threshold with half the page length at
    // each release.
    _usingCustomScrollThreshold = true;
}

void PageView::addEventListenerPageView(Ref* target, EventSelector selector)
{
    _pageViewEventListener = target;
    _pageViewEventSelector = selector;
}

// ---- layout ----------------------------------------------------------------------------------

void PageView::doLayout()
{
    if (!_doLayoutDirty) {
        return;
    }
    // 1-2. Pages on their grid, each the size of the view.
    updateAllPagesPosition();
    updateAllPagesSize();
    // 3. The ends for the drag clamps.
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
    _doLayoutDirty = false;
}

void PageView::updateAllPagesPosition()
{
    if (_pages.empty()) {
        _curPageIdx = -1;
        return;
    }
    const long count = static_cast<long>(_pages.size());
    if (_curPageIdx >= count) {
        _curPageIdx = count - 1;
    }
    // A layout during a turn puts the pages straight at its end, since _curPageIdx already names
    // the target; the turn is dropped and raises no TURNING event.
    _isAutoScrolling = false;
    for (long i = 0; i < count; ++i) {
        const float steps = static_cast<float>(i - _curPageIdx);
        // The current page sits at the origin. With a width of 480 and page 1 current, pages 0, 1
        // and 2 get x = -480, 0 and 480. Vertically the sign flips, because y grows upwards and
        // the next page lies below.
        const Vec2 position = _direction == Direction::HORIZONTAL ? Vec2(_contentSize.width * steps, 0.0f)
                                                                  : Vec2(0.0f, -_contentSize.height * steps);
        _pages.at(static_cast<std::size_t>(i))->setPosition(position);
    }
}

void PageView::updateAllPagesSize()
{
    for (Layout* page : _pages) {
        page->setContentSize(_contentSize);
    }
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    _farBoundary = _direction == Direction::HORIZONTAL ? _contentSize.width : _contentSize.height;
    _doLayoutDirty = true;
}

// ---- dragging --------------------------------------------------------------------------------

void PageView::movePages(const Vec2& offset)
{
    for (Layout* page : _pages) {
        page->setPosition(page->getPosition() + offset);
    }
}

// The clamp is chosen by the last drag direction, not by the sign of `offset`. A step that would
// pull an end page off its edge is replaced by the distance left to that edge: in a view 480 wide,
// with the last page's right side at 500, a leftward step of -30 would reach 470, so the pages
// move by -20 and the result is false.
bool PageView::scrollPages(const Vec2& offset)
{
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild) {
        return false;
    }
    switch (_touchMoveDirection) {
    case TouchDirection::LEFT:
        if (_rightBoundaryChild->getRightBoundary() + offset.x <= _farBoundary) {
            movePages(Vec2(_farBoundary - _rightBoundaryChild->getRightBoundary(), 0.0f));
            return false;
        }
        break;
    case TouchDirection::RIGHT:
        if (_leftBoundaryChild->getLeftBoundary() + offset.x >= _nearBoundary) {
            movePages(Vec2(_nearBoundary - _leftBoundaryChild->getLeftBoundary(), 0.0f));
            return false;
        }
        break;
    case TouchDirection::UP:
        if (_rightBoundaryChild->getBottomBoundary() + offset.y >= _nearBoundary) {
            movePages(Vec2(0.0f, _nearBoundary - _rightBoundaryChild->getBottomBoundary()));
            return false;
        }
        break;
    case TouchDirection::DOWN:
        if (_leftBoundaryChild->getTopBoundary() + offset.y <= _farBoundary) {
            movePages(Vec2(0.0f, _farBoundary - _leftBoundaryChild->getTopBoundary()));
            return false;
        }
        break;
    }
    movePages(offset);
    return true;
}

// Only the component along the paging axis counts. A step of zero along it keeps the earlier
// direction, so the clamp stays that of the last real movement.
void PageView::handleMoveLogic(Touch* touch)
{
    const Vec2 step = touch->getLocation() - touch->getPreviousLocation();
    Vec2 offset;
    if (_direction == Direction::HORIZONTAL) {
        offset.x = step.x;
        if (step.x < 0.0f) {
            _touchMoveDirection = TouchDirection::LEFT;
        } else if (step.x > 0.0f) {
            _touchMoveDirection = TouchDirection::RIGHT;
        }
    } else {
        offset.y = step.y;
        if (step.y > 0.0f) {
            _touchMoveDirection = TouchDirection::UP;
        } else if (step.y < 0.0f) {
            _touchMoveDirection = TouchDirection::DOWN;
        }
    }
    scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch* /*touch*/)
{
    if (_pages.empty()) {
        return;
    }
    Layout* current = _pages.at(static_cast<std::size_t>(_curPageIdx));
    if (!current) {
        return;
    }
    const bool horizontal = _direction == Direction::HORIZONTAL;
    if (!_usingCustomScrollThreshold) {
        _customScrollThreshold = (horizontal ? _contentSize.width : _contentSize.height) / 2.0f;
    }
    const float threshold = _customScrollThreshold;
    const long last = static_cast<long>(_pages.size()) - 1;
    // How far the current page lies towards the next page (positive) or the previous one.
    const float towardsNext = horizontal ? -current->getPositionX() : current->getPositionY();
    const Vec2 clampOffset = horizontal ? Vec2(current->getPositionX(), 0.0f) : Vec2(0.0f, current->getPositionY());
    // With a width of 480 and no custom threshold the limit is 240: the current page at x = -250
    // gives 250 and turns to the next page, while x = -100 glides back.
    if (towardsNext >= threshold) {
        if (_curPageIdx >= last) {
            scrollPages(clampOffset);
        } else {
            scrollToPage(_curPageIdx + 1);
        }
    } else if (towardsNext <= -threshold) {
        if (_curPageIdx <= 0) {
            scrollPages(clampOffset);
        } else {
            scrollToPage(_curPageIdx - 1);
        }
    } else {
        scrollToPage(_curPageIdx);
    }
}

// ---- turning ---------------------------------------------------------------------------------

void PageView::scrollToPage(long index)
{
    if (index < 0 || index >= static_cast<long>(_pages.size())) {
        return;
    }
    // The index changes at the start of the turn, not at its end, so getCurPageIndex() already
    // gives the target while the pages move.
    _curPageIdx = index;
    Layout* page = _pages.at(static_cast<std::size_t>(index));
    if (_direction == Direction::HORIZONTAL) {
        // The target page has to travel back to 0, so the distance is its negated position. At x =
        // 230 that is -230, direction LEFT, at 230 / 0.2 = 1150 points a second.
        _autoScrollDistance = -page->getPositionX();
        _autoScrollDirection = page->getPositionX() < 0.0f ? AutoScrollDirection::RIGHT : AutoScrollDirection::LEFT;
    } else {
        _autoScrollDistance = -page->getPositionY();
        _autoScrollDirection = page->getPositionY() < 0.0f ? AutoScrollDirection::DOWN : AutoScrollDirection::UP;
    }
    _autoScrollSpeed = std::fabs(_autoScrollDistance) / kTurnDuration;
    _isAutoScrolling = true;
}

void PageView::autoScroll(float dt)
{
    const float step = _autoScrollSpeed * dt;
    float move = 0.0f;
    switch (_autoScrollDirection) {
    case AutoScrollDirection::RIGHT:
    case AutoScrollDirection::DOWN:
        // RIGHT and DOWN hold a positive distance, LEFT and UP a negative one or zero. The last
        // step is whatever distance remains, so a long frame cannot carry the page past its place.
        if (_autoScrollDistance - step <= 0.0f) {
            move = _autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance -= step;
            move = step;
        }
        break;
    case AutoScrollDirection::LEFT:
    case AutoScrollDirection::UP:
        if (_autoScrollDistance + step >= 0.0f) {
            move = _autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance += step;
            move = -step;
        }
        break;
    }
    scrollPages(_direction == Direction::HORIZONTAL ? Vec2(move, 0.0f) : Vec2(0.0f, move));
    if (!_isAutoScrolling) {
        // Raised last, when the turn's state is settled, so a listener can start another turn with
        // scrollToPage without having it overwritten here.
        raisePageTurningEvent();
    }
}

void PageView::update(float dt)
{
    if (_isAutoScrolling) {
        autoScroll(dt);
    }
}

void PageView::raisePageTurningEvent()
{
    // A listener may release the view; the guard keeps it alive until the remaining callbacks have
    // run.
    ScopedRetain guard(this);
    if (_pageViewEventListener && _pageViewEventSelector) {
        (_pageViewEventListener->*_pageViewEventSelector)(this, static_cast<int>(EventType::TURNING));
    }
    callReplaceable(_eventCallbackPage, this, EventType::TURNING);
    callReplaceable(_eventCallback, this, static_cast<int>(EventType::TURNING));
}

// ---- touches ---------------------------------------------------------------------------------

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    dropInterceptionOfLostChild();
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // While _isInterceptTouch is set, the view's own touch neither drags nor turns;
    // interceptTouchEvent does both for the child's touch.
    if (!_isInterceptTouch) {
        handleMoveLogic(touch);
    }
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch) {
        handleReleaseLogic(touch);
    }
    _isInterceptTouch = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) {
        handleReleaseLogic(touch);
    }
    _isInterceptTouch = false;
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
    case TouchEventType::BEGAN:
        _touchBeganPosition = touch->getLocation();
        interceptTouchOf(sender);
        _childTouchTakenOver = false;
        break;
    case TouchEventType::MOVED: {
        // Only travel along the paging axis counts. With the default limit of 5, a child pressed
        // at x = 200 loses its highlight once the finger is at 194; the pages then follow by the
        // latest step, not by the 6 points travelled so far.
        const Vec2 travel = sender->getTouchBeganPosition() - touch->getLocation();
        const float distance = std::fabs(_direction == Direction::HORIZONTAL ? travel.x : travel.y);
        _touchMovePosition = touch->getLocation();
        // Once taken over, the drag stays the view's even when the finger comes back near
        // where it began: the child is not pressed again (nor clicked) by a drag.
        if (_childTouchTakenOver || distance > _childFocusCancelOffset) {
            _childTouchTakenOver = true;
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = touch->getLocation();
        handleReleaseLogic(touch);
        // When the sender does not swallow touches, the flag stays set so that the view's own
        // onTouchEnded skips a second release and then clears it.
        if (sender->isSwallowTouches()) {
            _isInterceptTouch = false;
        }
        break;
    }
}

// ---- cloning ---------------------------------------------------------------------------------

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<PageView*>(model);
    if (!source) {
        return;
    }
    Layout::copySpecialProperties(model);
    _eventCallbackPage = source->_eventCallbackPage;
    _eventCallback = source->_eventCallback;
    _pageViewEventListener = source->_pageViewEventListener;
    _pageViewEventSelector = source->_pageViewEventSelector;
    // Copied as fields, because setCustomScrollThreshold would switch the flag on even in a clone
    // whose source uses half the page.
    _usingCustomScrollThreshold = source->_usingCustomScrollThreshold;
    _customScrollThreshold = source->_customScrollThreshold;
    setDirection(source->_direction);
}

void PageView::copyClonedWidgetChildren(Widget* model)
{
    auto* source = dynamic_cast<PageView*>(model);
    if (!source) {
        return;
    }
    // Cloned pages go through addPage so that the copy's _pages list is filled as well as its
    // children. Other children of the source are not copied here, and a fresh clone starts at page
    // 0 whatever page the source shows.
    for (Layout* page : source->_pages) {
        if (auto* copy = dynamic_cast<Layout*>(page->clone())) {
            addPage(copy);
        }
    }
}

}  // namespace engine::ui
