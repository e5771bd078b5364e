/*
 * Shows a clipped window onto an inner container that holds the added children, and scrolls by
 * moving that container. Touches arrive either directly or through a child's interception and end
 * in the same press, move and release steps. A release may start an auto-scroll, which update()
 * advances frame by frame and which may end in a spring back over the edge. Drags, jumps and
 * animation steps move the container through moveInnerContainer(), which raises the move events
 * and then updates the bars. The distance beyond the edges is cached and has to be marked dirty
 * when the container's position or size changes.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/Clock.h"
#include "event/Touch.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "scene/Director.h"
#include "ui/ScrollViewBar.h"
#include "ui/WidgetSupport.h"
#include "base/ScopedRetain.h"

namespace engine::ui {

namespace {
namespace scroll_motion {

constexpr int kInnerContainerZOrder = 1;
constexpr int kInnerContainerTag = 1;
constexpr int kScrollBarZOrder = 2;
// The release velocity is averaged over at most this many of the latest finger steps, so an early
// change of direction in a long drag drops out.
constexpr std::size_t kGatheredSteps = 5;
constexpr float kInertiaMaxGatherTime = 0.1f;   // a slower release glides nowhere
constexpr float kInertiaDeltaShare = 0.7f;      // share of the velocity the glide covers
constexpr float kBounceBackDuration = 1.0f;
constexpr float kBrakingFactor = 0.05f;         // while braking time runs 20 times faster

/// Milliseconds on the engine clock (a test's manual clock when one is installed).
std::int64_t nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(Clock::current().now().time_since_epoch()).count();
}

/// Quintic ease-out of a progress in [0, 1].
float easeOut(float progress)
{
    // t runs from -1 to 0, so the result climbs from 0 to 1, fast at first: a progress of 0.5
    // gives 1 - 0.03125 = 0.96875.
    const float t = progress - 1.0f;
    return t * t * t * t * t + 1.0f;
}


}  // namespace scroll_motion
}  // namespace

using namespace scroll_motion;

ScrollView* ScrollView::create()
{
    return createAutoreleased<ScrollView>();
}

ScrollView::ScrollView()
{
    _propagateTouchEvents = false;
}

ScrollView::~ScrollView() = default;

// The container has to exist once Layout::init() returns, because it is used right after;
// initRenderer() is what creates it.
bool ScrollView::init()
{
    if (!Layout::init()) {
        return false;
    }
    setClippingEnabled(true);
    // The view takes the touches for scrolling itself, so the container must not compete for them.
    _innerContainer->setTouchEnabled(false);
    setTouchEnabled(true);
    if (_scrollBarEnabled) {
        initScrollBar();
    }
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B::WHITE);
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    // It has to be a protected child: addChild() of this class forwards to _innerContainer and
    // would try to add the container to itself. The z-order of 1 keeps it below the bars at 2.
    addProtectedChild(_innerContainer, kInnerContainerZOrder, kInnerContainerTag);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Without the schedule update() would not run, and glides, timed scrolls and spring-backs
    // would stand still.
    scheduleUpdate();
}

// ---- children --------------------------------------------------------------------------------

void ScrollView::addChild(Node* child)
{
    // A null child (a failed create) reaches the container's refusal, which logs it.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

// The other overloads that take a tag or only a z-order end here, so such a child lands in the
// container and moves with it.
void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}

// Falls back to the view's own children while there is no container yet, so that a call made
// before initRenderer() has created it does not dereference null.
Vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer ? _innerContainer->getChildren() : Layout::getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    // In a const method the member is still a pointer to a non-const Layout; the cast selects the
    // const overload.
    return _innerContainer ? static_cast<const Layout*>(_innerContainer)->getChildren() : Layout::getChildren();
}

std::size_t ScrollView::getChildrenCount() const
{
    return _innerContainer ? _innerContainer->getChildrenCount() : 0;
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

// Empties the container only. The container itself and the bars are protected children of the view
// and stay.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::sortAllChildren()
{
    Layout::sortAllChildren();
    // Whoever walks getChildren in drawing order (the event dispatcher ranking touch listeners)
    // sorts through this node: the children it walks are the container's.
    if (_innerContainer) _innerContainer->sortAllChildren();
}

// ---- container -------------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

void ScrollView::setLayoutType(Type type)
{
    _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer->getLayoutType();
}

void ScrollView::doLayout()
{
    _doLayoutDirty = false;  // the inner container lays the children out itself
}

// Fits the edges to the new view size, grows the container until it covers the view and puts it
// back to the top left. With an anchor of (0, 0), a view 100 high and a container 300 high, y
// becomes 100 - 300 = -200, which lays the container's top on the view's top. The position is set
// directly, so no move event is raised.
void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    const Size& inner = _innerContainer->getContentSize();
    _innerContainer->setContentSize(
        Size(std::max(inner.width, _contentSize.width), std::max(inner.height, _contentSize.height)));
    _innerContainer->setPosition(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
    markOutOfBoundaryDirty();
}

// Resizes the container while keeping what the user sees in place as far as possible. The old size
// is copied, not referenced, because setContentSize() overwrites it. Growing from 300 to 500 high
// gives dy = -200: a container at y = -200 goes to -400, and its top stays at 100 in a view 100
// high.
void ScrollView::setInnerContainerSize(const Size& size)
{
    // 1. Never smaller than the view.
    const Size old = _innerContainer->getContentSize();
    _innerContainer->setContentSize(
        Size(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height)));
    const Size& now = _innerContainer->getContentSize();
    // 2. Keep the top edge (and the right edge when the container ends left of the view's).
    const float dy = old.height - now.height;
    // The boundary is read after the resize. Shrinking from 500 to 300 wide at x = -400 in a view
    // 100 wide leaves the right edge at -100, so dx = 200 moves x to -200 and the right edge back
    // to 100.
    const float dx = _innerContainer->getRightBoundary() <= _contentSize.width ? old.width - now.width : 0.0f;
    if (dx != 0.0f || dy != 0.0f) {
        setInnerContainerPosition(_innerContainer->getPosition() + Vec2(dx, dy));
        // A glide under way goes on from where the content now lies, not from where it was.
        if (_autoScrolling) {
            _autoScrollStartPosition += Vec2(dx, dy);
            _autoScrollBrakingStartPosition += Vec2(dx, dy);
        }
    }
    // 3. Pull a container that no longer covers the view back over it.
    Vec2 position = _innerContainer->getPosition();
    // The boundaries are edges while the position is that of the anchor point, so each correction
    // adds the anchor's share of the size. With an anchor of 0, a view 100 wide and a container
    // 300 wide, the right-hand case gives 100 - 300 = -200.
    const Vec2& anchor = _innerContainer->getAnchorPoint();
    if (_innerContainer->getLeftBoundary() > 0.0f) {
        position.x = anchor.x * now.width;
    }
    if (_innerContainer->getRightBoundary() < _contentSize.width) {
        position.x = _contentSize.width - (1.0f - anchor.x) * now.width;
    }
    if (position.y > 0.0f) {
        position.y = anchor.y * now.height;
    }
    if (_innerContainer->getTopBoundary() < _contentSize.height) {
        position.y = _contentSize.height - (1.0f - anchor.y) * now.height;
    }
    setInnerContainerPosition(position);
    // Needed even after the call above, which returns early when the position is unchanged: the
    // new size alone can change the distance beyond the edges.
    markOutOfBoundaryDirty();
    // 4. The bars follow the new proportions.
    refreshScrollBars(Vec2::ZERO);
}

// Moves the container and reports it; an unchanged position raises no event. The bars are not
// touched here, so a caller that wants them to follow uses moveInnerContainer() or refreshes them
// itself.
void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (position == _innerContainer->getPosition()) {
        return;
    }
    _innerContainer->setPosition(position);
    // Has to come before the amount is read below, or the cached value of the previous position
    // would be used.
    markOutOfBoundaryDirty();
    if (_bounceEnabled) {
        const Vec2 amount = getHowMuchOutOfBoundary();
        // The amount is the correction that leads back, so a positive y means the container's top
        // has sunk below the view's top. The flags are settled before the first event, so a
        // callback that moves the container does not change which sides are reported. A bounce
        // event is raised again on each move that ends beyond the edge.
        const struct {
            Edge edge;
            bool beyond;
        } sides[] = {{Edge::TOP, amount.y > 0.0f},
                     {Edge::BOTTOM, amount.y < 0.0f},
                     {Edge::LEFT, amount.x < 0.0f},
                     {Edge::RIGHT, amount.x > 0.0f}};
        for (const auto& side : sides) {
            if (side.beyond) {
                raiseEdgeEvent(side.edge, true);
            }
        }
    }
    // The first callback may release the last outside reference to the view, and the second still
    // reads its members.
    ScopedRetain guard(this);
    callReplaceable(_scrollViewEventCallback, this, EventType::CONTAINER_MOVED);
    callReplaceable(_eventCallback, this, static_cast<int>(EventType::CONTAINER_MOVED));
}

void ScrollView::moveInnerContainer(const Vec2& position)
{
    ScopedRetain guard(this);  // the move's callbacks may remove the view before its bars follow
    setInnerContainerPosition(position);
    refreshScrollBars(getHowMuchOutOfBoundary());
}

void ScrollView::refreshScrollBars(const Vec2& outOfBoundary)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->onScrolled(outOfBoundary);
        }
    }
}

// ---- bounds ----------------------------------------------------------------------------------

Vec2 ScrollView::outOfBoundaryAgainst(const Vec2& addition, float left, float right, float top, float bottom) const
{
    // Gives the offset that would bring the container back over the view, zero on an axis where
    // nothing is beyond, as if it had first been moved by addition. With the view from 0 to 100
    // and the container from -230 to 70, the top is short by 30 and y becomes 100 - 70 = 30.
    Vec2 result;
    const float innerLeft = _innerContainer->getLeftBoundary() + addition.x;
    const float innerRight = _innerContainer->getRightBoundary() + addition.x;
    const float innerTop = _innerContainer->getTopBoundary() + addition.y;
    const float innerBottom = _innerContainer->getBottomBoundary() + addition.y;
    if (innerLeft > left) {
        result.x = left - innerLeft;
    } else if (innerRight < right) {
        result.x = right - innerRight;
    }
    if (innerTop < top) {
        result.y = top - innerTop;
    } else if (innerBottom > bottom) {
        result.y = bottom - innerBottom;
    }
    return result;
}

// Only the amount for the container's present place is cached. A result for a non-zero addition is
// a what-if answer and must not overwrite it, nor clear the dirty flag.
Vec2 ScrollView::cachedOutOfBoundary(const Vec2& addition, float left, float right, float top, float bottom)
{
    const bool plain = addition.isZero();
    if (plain && !_outOfBoundaryDirty) {
        return _outOfBoundaryAmount;
    }
    const Vec2 result = outOfBoundaryAgainst(addition, left, right, top, bottom);
    if (plain) {
        _outOfBoundaryAmount = result;
        _outOfBoundaryDirty = false;
    }
    return result;
}

Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition)
{
    return cachedOutOfBoundary(addition, _leftBoundary, _rightBoundary, _topBoundary, _bottomBoundary);
}

bool ScrollView::isOutOfBoundary()
{
    return !getHowMuchOutOfBoundary().isZero();
}

// Drops the component across the scroll direction. NONE is handled like BOTH here and lets the
// vector through unchanged.
Vec2 ScrollView::maskByDirection(const Vec2& v) const
{
    switch (_direction) {
    case Direction::VERTICAL: return Vec2(0.0f, v.y);
    case Direction::HORIZONTAL: return Vec2(v.x, 0.0f);
    case Direction::NONE:
    case Direction::BOTH: break;
    }
    return v;
}

// ---- drag step -------------------------------------------------------------------------------

bool ScrollView::scrollChildren(float dx, float dy)
{
    // 1. Only the axes the view scrolls along.
    Vec2 offset = maskByDirection(Vec2(dx, dy));
    // 2. Half speed beyond an edge with bounce; stop exactly at the edges without.
    if (_bounceEnabled) {
        // The amount is that before the step and each axis is judged alone: beyond the top edge a
        // drag of (10, 10) in a view that scrolls both ways moves the container by (10, 5).
        const Vec2 amount = getHowMuchOutOfBoundary();
        offset.x *= amount.x != 0.0f ? 0.5f : 1.0f;
        offset.y *= amount.y != 0.0f ? 0.5f : 1.0f;
    } else {
        // The correction is computed for the place after the step. With the container's bottom at
        // -4 and a drag of 10, the bottom would reach 6, the correction is -6 and the step shrinks
        // to 4. The second mask is needed because the correction may also hold the axis the view
        // does not scroll along.
        offset = maskByDirection(offset + getHowMuchOutOfBoundary(offset));
    }
    // 3. Which edges this step reaches.
    const bool reachedBottom = offset.y > 0.0f && _innerContainer->getBottomBoundary() + offset.y >= _bottomBoundary;
    // These flags add the offset to the boundaries as they are before the move, so they have to be
    // computed ahead of it. The strict test on the offset keeps a step that was cut to zero at an
    // edge from reporting that edge again.
    const bool reachedTop = offset.y < 0.0f && _innerContainer->getTopBoundary() + offset.y <= _topBoundary;
    const bool reachedRight = offset.x < 0.0f && _innerContainer->getRightBoundary() + offset.x <= _rightBoundary;
    const bool reachedLeft = offset.x > 0.0f && _innerContainer->getLeftBoundary() + offset.x >= _leftBoundary;
    // 4. Move.
    moveInnerContainer(_innerContainer->getPosition() + offset);
    // 5. Events.
    if (!offset.isZero()) {
        dispatchScrollEvent(EventType::SCROLLING);
    }
    const struct {
        bool reached;
        Edge edge;
    } marks[] = {{reachedBottom, Edge::BOTTOM}, {reachedTop, Edge::TOP}, {reachedLeft, Edge::LEFT}, {reachedRight, Edge::RIGHT}};
    // Edge events follow the SCROLLING event, so listeners hear of the motion first and of its
    // limit second. The method then returns false only if this step reached a vertical and a
    // horizontal edge together; handleMoveLogic() does not use the result.
    for (const auto& mark : marks) {
        if (mark.reached) {
            raiseEdgeEvent(mark.edge, false);
        }
    }
    // 6. Stuck in a corner?
    return !((reachedTop || reachedBottom) && (reachedLeft || reachedRight));
}

// ---- auto-scroll -----------------------------------------------------------------------------

void ScrollView::startAutoScroll(const Vec2& delta, float time, bool attenuated)
{
    // 1. The animation's parameters.
    const Vec2 target = maskByDirection(delta);
    // A running animation is simply replaced, and the new one counts from where the container lies
    // now. Braking is cleared here because checkAutoScrollBrake() never clears it.
    _autoScrolling = true;
    _autoScrollTargetDelta = target;
    _autoScrollAttenuate = attenuated;
    _autoScrollStartPosition = _innerContainer->getPosition();
    _autoScrollTotalTime = time;
    _autoScrollAccumulatedTime = 0.0f;
    _autoScrollBraking = false;
    _autoScrollBrakingStartPosition = Vec2::ZERO;
    // 2. Already beyond an edge and heading further out: brake at once.
    const Vec2 current = getHowMuchOutOfBoundary();
    if (!current.isZero()) {
        // Tells checkAutoScrollBrake() that the scroll began outside. Without it a spring back
        // would look like a fresh crossing of the edge and be braked on its first step.
        _autoScrollCurrentlyOutOfBoundary = true;
        const Vec2 further = getHowMuchOutOfBoundary(target);
        // Equal signs mean the target still lies beyond the same edge. A spring back of 30 with 30
        // to correct leaves 0 at the target, so the product is 0 and it runs at full speed.
        if (current.x * further.x > 0.0f || current.y * further.y > 0.0f) {
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = _innerContainer->getPosition();
        }
    }
}

// The time is the fourth root of a fifth of the speed, so it grows far slower than the speed: 80
// units a second give 16, then 4, then 2 seconds, and sixteen times that speed only doubles the
// time.
void ScrollView::startAttenuatingAutoScroll(const Vec2& delta, const Vec2& velocity)
{
    const float time = std::sqrt(std::sqrt(velocity.length() / 5.0f));
    startAutoScroll(delta, time, true);
}

// The distance is taken from the present position and then masked by direction, so a destination
// across the scroll axis has no effect.
void ScrollView::startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated)
{
    startAutoScroll(destination - _innerContainer->getPosition(), time, attenuated);
}

// Leaves the container where it stands, even beyond an edge; after a press it is the release that
// springs it back.
void ScrollView::stopAutoScroll()
{
    _autoScrolling = false;
    _autoScrollAttenuate = true;
    _autoScrollTotalTime = 0.0f;
    _autoScrollAccumulatedTime = 0.0f;
}

// Decides whether this frame is braked. Crossing an edge from inside starts braking, records the
// place, and braking then lasts until the next startAutoScroll(). A scroll that began outside is
// not braked on its way in; once inside, the flag is cleared, so a later crossing counts as new.
bool ScrollView::checkAutoScrollBrake()
{
    if (_autoScrollBraking) {
        return true;
    }
    if (isOutOfBoundary()) {
        if (!_autoScrollCurrentlyOutOfBoundary) {
            _autoScrollCurrentlyOutOfBoundary = true;
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = _innerContainer->getPosition();
            return true;
        }
    } else {
        _autoScrollCurrentlyOutOfBoundary = false;
    }
    return false;
}

// Advances the animation by one frame. While braking, dt is divided by 0.05, so a frame of 0.016 s
// counts as 0.32 s and even a long glide ends shortly after it has crossed an edge.
void ScrollView::processAutoScrolling(float dt)
{
    // 1-2. Braking factor.
    const float factor = checkAutoScrollBrake() ? kBrakingFactor : 1.0f;
    // 3. Progress; a zero-length scroll ends at once.
    _autoScrollAccumulatedTime += dt / factor;
    // A total time of zero would divide by zero, so it counts as finished and the container goes
    // to the target in one step.
    float progress = _autoScrollTotalTime > 0.0f ? std::min(1.0f, _autoScrollAccumulatedTime / _autoScrollTotalTime) : 1.0f;
    if (_autoScrollAttenuate) {
        progress = easeOut(progress);
    }
    // 4. Where the animation stands.
    Vec2 position = _autoScrollStartPosition + _autoScrollTargetDelta * progress;
    // The eased progress also ends at exactly 1, as the power of zero vanishes, so this test holds
    // for both kinds of motion.
    bool reachedEnd = progress >= 1.0f;
    // 5. Braking covers only a share of the motion; without bounce the edges stop it.
    if (_bounceEnabled) {
        // Only a twentieth of the way past the braking point is shown: braking from y = 10 with
        // the animation at 210 puts the container at 10 + 200 * 0.05 = 20. Unbraked, the factor is
        // 1 and the position stays the same.
        position = _autoScrollBrakingStartPosition + (position - _autoScrollBrakingStartPosition) * factor;
    } else {
        // The addition is measured from the container's present place, so the correction fits the
        // planned position and lands it exactly on the edge, which also ends the scroll.
        const Vec2 beyond = getHowMuchOutOfBoundary(position - _innerContainer->getPosition());
        if (!beyond.isZero()) {
            position += beyond;
            reachedEnd = true;
        }
    }
    // 6. Move.
    moveInnerContainer(position);
    // 7. Done: spring back when it ended beyond an edge.
    if (reachedEnd) {
        // Has to be cleared before the call below, which may set it again for the spring back; the
        // other order would cancel that motion.
        _autoScrolling = false;
        startBounceBackIfNeeded();
    }
}

// Returns true only if a spring back was started, which handleReleaseLogic() uses to leave out the
// glide. The amount beyond the edge is already the offset that leads back, so it serves as the
// scroll distance.
bool ScrollView::startBounceBackIfNeeded()
{
    if (!_bounceEnabled) {
        return false;
    }
    const Vec2 amount = getHowMuchOutOfBoundary();
    if (amount.isZero()) {
        return false;
    }
    startAutoScroll(amount, kBounceBackDuration, true);
    return true;
}

void ScrollView::update(float dt)
{
    // A callback raised by the step may remove the view; the step still has work after it.
    ScopedRetain guard(this);
    if (_autoScrolling) {
        processAutoScrolling(dt);
    }
}

// ---- jumps -----------------------------------------------------------------------------------

void ScrollView::jumpToDestination(const Vec2& destination)
{
    // Limits a zero or negative target to the far end of the container, on the axes the view
    // scrolls along. In a view 100 high with a container 300 high, y = -500 becomes 100 - 300 =
    // -200; a positive value is passed on as it is.
    float x = destination.x;
    float y = destination.y;
    const Size& inner = _innerContainer->getContentSize();
    if (y <= 0.0f && _direction != Direction::HORIZONTAL) {
        y = std::max(y, _contentSize.height - inner.height);
    }
    if (x <= 0.0f && _direction != Direction::VERTICAL) {
        x = std::max(x, _contentSize.width - inner.width);
    }
    moveInnerContainer(Vec2(x, y));
}

// The y axis points up, so with an anchor of zero y = 0 lays the container's bottom on the view's
// bottom, while the top is reached at the most negative y.
void ScrollView::jumpToBottom()
{
    jumpToDestination(Vec2(_innerContainer->getPosition().x, 0.0f));
}

void ScrollView::jumpToTop()
{
    jumpToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToLeft()
{
    jumpToDestination(Vec2(0.0f, _innerContainer->getPosition().y));
}

void ScrollView::jumpToRight()
{
    jumpToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y));
}

// The corner jumps do nothing unless the view scrolls both ways, since a corner sets both axes.
void ScrollView::jumpToTopLeft()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
    }
}

void ScrollView::jumpToTopRight()
{
    if (_direction == Direction::BOTH) {
        const Size& inner = _innerContainer->getContentSize();
        jumpToDestination(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height));
    }
}

void ScrollView::jumpToBottomLeft()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2::ZERO);
    }
}

void ScrollView::jumpToBottomRight()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f));
    }
}

// Zero percent is the top and 100 the bottom. With a view 100 high and a container 300 high, minY
// is -200: 0 gives -200, 25 gives -150 and 100 gives 0.
float ScrollView::percentVerticalPosition(float percent) const
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    return minY - minY * percent / 100.0f;
}

// Runs the other way from the vertical one: 0 percent is x = 0, the left end. With 200 of the
// width hidden, 25 gives -50 and 100 gives -200.
float ScrollView::percentHorizontalPosition(float percent) const
{
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    return -w * percent / 100.0f;
}

void ScrollView::jumpToPercentVertical(float percent)
{
    jumpToDestination(Vec2(_innerContainer->getPosition().x, percentVerticalPosition(percent)));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    jumpToDestination(Vec2(percentHorizontalPosition(percent), _innerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBoth(const Vec2& percent)
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(percentHorizontalPosition(percent.x), percentVerticalPosition(percent.y)));
    }
}

// The current x is passed as the target, so the horizontal distance is zero whatever the
// direction.
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(_innerContainer->getPosition().x, percentVerticalPosition(percent)), time,
                                 attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(percentHorizontalPosition(percent), _innerContainer->getPosition().y), time,
                                 attenuated);
}

void ScrollView::scrollToPercentBoth(const Vec2& percent, float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(Vec2(percentHorizontalPosition(percent.x), percentVerticalPosition(percent.y)),
                                     time, attenuated);
    }
}

// ---- direction and bars ----------------------------------------------------------------------

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
    // Which bars exist depends on the direction, so they are built anew. Width, colour and
    // auto-hide settings live in the bars and are not carried over to the new ones.
    if (_scrollBarEnabled) {
        removeScrollBar();
        initScrollBar();
    }
}

// Creates only the bars that are missing, so it can be called again. NONE gets both bars, like
// BOTH. A failed create leaves the pointer null, which the loops over the bars allow for.
void ScrollView::initScrollBar()
{
    if (_direction != Direction::HORIZONTAL && !_verticalScrollBar) {
        _verticalScrollBar = ScrollViewBar::create(this, Direction::VERTICAL);
        if (_verticalScrollBar) {
            addProtectedChild(_verticalScrollBar, kScrollBarZOrder);
        }
    }
    if (_direction != Direction::VERTICAL && !_horizontalScrollBar) {
        _horizontalScrollBar = ScrollViewBar::create(this, Direction::HORIZONTAL);
        if (_horizontalScrollBar) {
            addProtectedChild(_horizontalScrollBar, kScrollBarZOrder);
        }
    }
}

void ScrollView::removeScrollBar()
{
    // Loops over the addresses of the members so that each one can be set to null; a pointer left
    // behind would be used by the next refreshScrollBars().
    for (ScrollViewBar** bar : {&_verticalScrollBar, &_horizontalScrollBar}) {
        if (*bar) {
            removeProtectedChild(*bar, true);
            *bar = nullptr;
        }
    }
}

void ScrollView::setScrollBarEnabled(bool enabled)
{
    if (_scrollBarEnabled == enabled) {
        return;
    }
    _scrollBarEnabled = enabled;
    if (enabled) {
        initScrollBar();
    } else {
        removeScrollBar();
    }
}

// The view keeps no copy of the width, so the call has no effect while there are no bars. The same
// holds for the colour and auto-hide setters.
void ScrollView::setScrollBarWidth(float width)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->setWidth(width);
        }
    }
}

// The vertical bar answers first, the horizontal one if it is alone, and without bars the width is
// 0.
float ScrollView::getScrollBarWidth() const
{
    if (_verticalScrollBar) {
        return _verticalScrollBar->getWidth();
    }
    return _horizontalScrollBar ? _horizontalScrollBar->getWidth() : 0.0f;
}

void ScrollView::setScrollBarColor(const Color3B& color)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->setColor(color);
        }
    }
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->setAutoHideEnabled(enabled);
        }
    }
}

void ScrollView::setScrollBarAutoHideTime(float seconds)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->setAutoHideTime(seconds);
        }
    }
}

// ---- touches ---------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    dropInterceptionOfLostChild();
    // While _isInterceptTouch is set, the gesture comes in through interceptTouchEvent(). The
    // check here and in the other touch handlers keeps one finger step from being applied twice.
    if (!_isInterceptTouch && _hitted) {
        handlePressLogic(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch) {
        handleMoveLogic(touch);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch) {
        handleReleaseLogic(touch);
    }
    // Cleared only after the check above, so that an intercepted touch is not released a second
    // time, and the next gesture starts fresh.
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) {
        handleReleaseLogic(touch);
    }
    _isInterceptTouch = false;
}

// Handles a touch that began on a child. The child keeps it until the finger has travelled far
// enough along the scroll direction; from then on the view scrolls. A view with touch disabled
// leaves the event to Layout.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
    case TouchEventType::BEGAN:
        interceptTouchOf(sender);
        _childTouchTakenOver = false;
        _touchBeganPosition = touch->getLocation();
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovePosition = touch->getLocation();
        Vec2 travel = sender->getTouchBeganPosition() - _touchMovePosition;
        float inches = 0.0f;
        // With NONE the distance stays 0, so the distance test does not take the touch from the
        // child. Otherwise the mask ignores travel across the axis: a sideways slip in a vertical
        // view does not count.
        if (_direction != Direction::NONE) {
            inches = convertDistanceToInches(maskByDirection(travel));
        }
        // Once taken over, the touch stays the view's even when the finger comes back near
        // where it began: the child is not pressed again (nor clicked) by a scroll.
        if (_childTouchTakenOver || inches > _childFocusCancelOffsetInInch) {
            _childTouchTakenOver = true;
            sender->setHighlighted(false);
            // The move uses the touch's previous and current points only, so the content does not
            // jump by the distance travelled before the takeover.
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = touch->getLocation();
        handleReleaseLogic(touch);
        // A child that swallows touches keeps this one from the view's own onTouchEnded(), so the
        // flag is cleared here. Otherwise it stays set, and onTouchEnded() skips the second
        // release and clears it.
        if (sender->isSwallowTouches()) {
            _isInterceptTouch = false;
        }
        break;
    }
}

// Measuring in inches makes the threshold the same finger travel on any screen: 160 units at a
// scale of 2 and 320 dpi are one inch. The lower limit of 1 avoids a division by zero, and without
// a GL view the scale is taken as 1.
float ScrollView::convertDistanceToInches(const Vec2& distance) const
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    const float dpi = static_cast<float>(std::max(1, Device::getDPI()));
    return Vec2(distance.x * scaleX / dpi, distance.y * scaleY / dpi).length();
}

// Passes both touch points through the camera the touch was hit with, so that the step is measured
// between the hit points. If either test fails it returns false and leaves the outputs unset, so
// callers must check the result.
bool ScrollView::calculateTouchPoints(Touch* touch, Vec2* current, Vec2* previous) const
{
    if (!_hittedByCamera) {
        return false;
    }
    Vec3 currentHit;
    Vec3 previousHit;
    if (!hitTest(touch->getLocation(), _hittedByCamera, &currentHit) ||
        !hitTest(touch->getPreviousLocation(), _hittedByCamera, &previousHit)) {
        return false;
    }
    *current = Vec2(currentHit.x, currentHit.y);
    *previous = Vec2(previousHit.x, previousHit.y);
    return true;
}

// A finger put down catches a running glide. The steps of the last gesture are dropped so they
// cannot feed this one's velocity, and the timestamp becomes the start for the first step's
// duration.
void ScrollView::handlePressLogic(Touch* /*touch*/)
{
    _bePressed = true;
    stopAutoScroll();
    _touchMovePreviousTimestamp = nowMilliseconds();
    _touchMoveDisplacements.clear();
    _touchMoveTimeDeltas.clear();
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->onTouchBegan();
        }
    }
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    Vec2 current;
    Vec2 previous;
    if (!calculateTouchPoints(touch, &current, &previous)) {
        return;
    }
    const Vec2 delta = current - previous;
    scrollChildren(delta.x, delta.y);
    // Records the finger's own step, not the halved or limited one that scrollChildren() applied.
    gatherTouchMove(delta);
}

void ScrollView::gatherTouchMove(const Vec2& delta)
{
    // Both queues are trimmed and filled together, so that their entries stay paired.
    while (_touchMoveDisplacements.size() >= kGatheredSteps) {
        _touchMoveDisplacements.pop_front();
        _touchMoveTimeDeltas.pop_front();
    }
    const std::int64_t now = nowMilliseconds();
    _touchMoveDisplacements.push_back(delta);
    _touchMoveTimeDeltas.push_back(static_cast<float>(now - _touchMovePreviousTimestamp) / 1000.0f);
    _touchMovePreviousTimestamp = now;
}

// Averages the gathered steps into units per second. Five steps of 12 units in 16 ms each give 60
// / 0.08 = 750; a total of 0.1 s or more counts as a finger at rest. A total of 0, when all steps
// fall in one millisecond, would divide by zero.
Vec2 ScrollView::calculateTouchMoveVelocity() const
{
    float totalTime = 0.0f;
    for (float step : _touchMoveTimeDeltas) {
        totalTime += step;
    }
    if (totalTime <= 0.0f || totalTime >= kInertiaMaxGatherTime) {
        return Vec2::ZERO;
    }
    Vec2 totalMove;
    for (const Vec2& step : _touchMoveDisplacements) {
        totalMove += step;
    }
    return totalMove / totalTime;
}

void ScrollView::handleReleaseLogic(Touch* touch)
{
    // 1. The last step counts for the velocity, without moving the view.
    Vec2 current;
    Vec2 previous;
    if (calculateTouchPoints(touch, &current, &previous)) {
        // This also adds the time since the last move: resting 120 ms before lifting pushes the
        // total over the limit, and no glide follows.
        gatherTouchMove(current - previous);
    }
    // 2-4. Spring back, or glide on.
    _bePressed = false;
    // Beyond an edge the spring back wins over the glide, since both use the same animation state.
    const bool bouncing = startBounceBackIfNeeded();
    if (!bouncing && _inertiaScrollEnabled) {
        const Vec2 velocity = calculateTouchMoveVelocity();
        if (!velocity.isZero()) {
            // At 750 units a second the glide covers 525 units and takes the fourth root of 150,
            // about 3.5 seconds.
            startAttenuatingAutoScroll(velocity * kInertiaDeltaShare, velocity);
        }
    }
    // 5. The bars may fade again.
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar) {
            bar->onTouchEnded();
        }
    }
}

// ---- events ----------------------------------------------------------------------------------

void ScrollView::addEventListenerScrollView(Ref* target, EventSelector selector)
{
    // One listener is held, so another call replaces it. dispatchScrollEvent() calls it only if
    // both target and selector are set.
    _scrollViewEventListener = target;
    _scrollViewEventSelector = selector;
}

// Reports one event through three channels in a fixed order: the selector, the typed callback,
// then the general one with the plain number. CONTAINER_MOVED does not come through here, so the
// selector does not receive it.
void ScrollView::dispatchScrollEvent(EventType type)
{
    ScopedRetain guard(this);
    const int code = static_cast<int>(type);
    if (_scrollViewEventListener && _scrollViewEventSelector) {
        (_scrollViewEventListener->*_scrollViewEventSelector)(this, code);
    }
    callReplaceable(_scrollViewEventCallback, this, type);
    callReplaceable(_eventCallback, this, code);
}

// Adds the edge's number to the first event of its group, so the enumerators in both groups must
// keep the same order as Edge.
void ScrollView::raiseEdgeEvent(Edge edge, bool bounce)
{
    const int first = static_cast<int>(bounce ? EventType::BOUNCE_TOP : EventType::SCROLL_TO_TOP);
    dispatchScrollEvent(static_cast<EventType>(first + static_cast<int>(edge)));
}

// ---- focus and cloning -----------------------------------------------------------------------

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    const Type type = getLayoutType();
    // Only a linear layout has a next item in a direction; with any other type the view takes part
    // in the search as a plain widget.
    if (type != Type::VERTICAL && type != Type::HORIZONTAL) {
        return Widget::findNextFocusedWidget(direction, current);
    }
    // Focus handed into the view (a layout asks a layout child about itself) goes on to the
    // item nearest the focused widget.
    if (current == this) {
        return Layout::findNextFocusedWidget(direction, current);
    }
    // The items' container asks on past its ends or across it: the search leaves the view as
    // any layout among the enclosing layout's children would.
    if (current == _innerContainer) {
        // Past its first or last item a view that loops focus comes round to the other end.
        const bool vertical = direction == FocusDirection::UP || direction == FocusDirection::DOWN;
        // Looping applies only along the layout's axis: DOWN in a vertical list comes round, while
        // LEFT leaves the view.
        if (isLoopFocus() && vertical == (type == Type::VERTICAL)) {
            return Layout::findNextFocusedWidget(direction, current);
        }
        // Passes the view rather than the container, because the enclosing layout knows only the
        // view as its child.
        return Widget::findNextFocusedWidget(direction, this);
    }
    return _innerContainer->findNextFocusedWidget(direction, current);
}

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::copyClonedWidgetChildren(Widget* model)
{
    Layout::copyClonedWidgetChildren(model);
}

// Copies the scroll state, including a running animation, so the clone goes on with it from the
// same point. A model that is not a ScrollView is ignored entirely.
void ScrollView::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<ScrollView*>(model);
    if (!source) {
        return;
    }
    Layout::copySpecialProperties(model);
    setDirection(source->_direction);
    setInnerContainerPosition(source->getInnerContainerPosition());
    setInnerContainerSize(source->getInnerContainerSize());
    _topBoundary = source->_topBoundary;
    _bottomBoundary = source->_bottomBoundary;
    _leftBoundary = source->_leftBoundary;
    _rightBoundary = source->_rightBoundary;
    _bePressed = source->_bePressed;
    _childFocusCancelOffsetInInch = source->_childFocusCancelOffsetInInch;
    _touchMoveDisplacements = source->_touchMoveDisplacements;
    _touchMoveTimeDeltas = source->_touchMoveTimeDeltas;
    _touchMovePreviousTimestamp = source->_touchMovePreviousTimestamp;
    _autoScrolling = source->_autoScrolling;
    _autoScrollAttenuate = source->_autoScrollAttenuate;
    _autoScrollStartPosition = source->_autoScrollStartPosition;
    _autoScrollTargetDelta = source->_autoScrollTargetDelta;
    _autoScrollTotalTime = source->_autoScrollTotalTime;
    _autoScrollAccumulatedTime = source->_autoScrollAccumulatedTime;
    _autoScrollCurrentlyOutOfBoundary = source->_autoScrollCurrentlyOutOfBoundary;
    _autoScrollBraking = source->_autoScrollBraking;
    _autoScrollBrakingStartPosition = source->_autoScrollBrakingStartPosition;
    _inertiaScrollEnabled = source->_inertiaScrollEnabled;
    _bounceEnabled = source->_bounceEnabled;
    // The clone reports to the same listeners as its model. They are assigned after the container
    // was placed, so the setup moves above are not sent to them.
    _scrollViewEventListener = source->_scrollViewEventListener;
    _scrollViewEventSelector = source->_scrollViewEventSelector;
    _scrollViewEventCallback = source->_scrollViewEventCallback;
    _eventCallback = source->_eventCallback;
    // Does nothing if the state already matches; in that case setDirection() has already built the
    // bars for the copied direction.
    setScrollBarEnabled(source->_scrollBarEnabled);
    if (!_scrollBarEnabled) {
        return;
    }
    // One bar stands for both, since the setters below apply to both bars alike; only the distance
    // from the corner is copied bar by bar. If the model has no bar, white, no auto-hide and a
    // time of 0 are used.
    ScrollViewBar* sourceBar = source->_verticalScrollBar ? source->_verticalScrollBar : source->_horizontalScrollBar;
    if (_verticalScrollBar && source->_verticalScrollBar) {
        _verticalScrollBar->setPositionFromCorner(source->_verticalScrollBar->getPositionFromCorner());
    }
    if (_horizontalScrollBar && source->_horizontalScrollBar) {
        _horizontalScrollBar->setPositionFromCorner(source->_horizontalScrollBar->getPositionFromCorner());
    }
    setScrollBarWidth(source->getScrollBarWidth());
    setScrollBarColor(sourceBar ? sourceBar->getColor() : Color3B::WHITE);
    setScrollBarAutoHideEnabled(sourceBar && sourceBar->isAutoHideEnabled());
    setScrollBarAutoHideTime(sourceBar ? sourceBar->getAutoHideTime() : 0.0f);
}

}  // namespace engine::ui
