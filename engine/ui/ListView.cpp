/*
 * Keeps the widget children of a scroll view as an ordered list of items, lays them out along one
 * axis and turns touches and releases into selection events and scrolling. The children sit in the
 * inner container while _items holds their order, so adding and removing must keep both in step.
 * Changes mark the layout as pending through requestDoLayout(); doLayout() later renews the items'
 * order and parameters and sizes the container. On release, the magnetic code finds the item
 * nearest an anchor point and adjusts the scroll so that this item lands on it.
 */
#include "ui/ListView.h"

#include "ui/LayoutParameter.h"
#include "ui/WidgetSupport.h"
#include "base/ScopedRetain.h"

namespace engine::ui {

namespace {
namespace list_layout {

// Duration in seconds of the glide that startMagneticScroll() makes to the closest item.
constexpr float kMagneticScrollTime = 1.0f;

/// The anchor point of each magnetic type, indexed by its code.
constexpr float kMagneticAnchors[][2] = {
    {0.0f, 0.0f},  // none
    {0.5f, 0.5f},  // centre
    {0.0f, 1.0f},  // both ends
    {0.0f, 0.5f},  // left
    {1.0f, 0.5f},  // right
    {0.5f, 1.0f},  // top
    {0.5f, 0.0f},  // bottom
};

// The enum value is the row number, so the table must keep the order of MagneticType and gain a
// row with each new type; a type without one would read past the end.
Vec2 anchorOf(ListView::MagneticType type)
{
    const auto& anchor = kMagneticAnchors[static_cast<int>(type)];
    return Vec2(anchor[0], anchor[1]);
}


}  // namespace list_layout
}  // namespace

using namespace list_layout;

ListView* ListView::create()
{
    return createAutoreleased<ListView>();
}

ListView::ListView() = default;

ListView::~ListView()
{
    if (_model) {
        _model->release();
    }
}

bool ListView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    setLayoutType(Type::VERTICAL);
    return true;
}

// ---- items -----------------------------------------------------------------------------------

void ListView::setItemModel(Widget* model)
{
    if (!model) {
        return;
    }
    // Retaining before releasing keeps the widget alive when the model already held is set again.
    model->retain();
    if (_model) {
        _model->release();
    }
    _model = model;
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item) {
        return;
    }
    // The item is not in _items yet, so getIndex() gives -1 and even a first item gets the leading
    // margin here; the layout requested below corrects that.
    remedyLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

void ListView::insertCustomItem(Widget* item, std::size_t index)
{
    if (!item) {
        return;
    }
    if (index >= _items.size()) {
        pushBackCustomItem(item);
        return;
    }
    // The selected item moves down one place when the new one goes before it (or in its place).
    if (_curSelectedIndex >= static_cast<long>(index)) {
        ++_curSelectedIndex;
    }
    // The item enters _items before its parameter is set, so that getIndex() finds its real place.
    // The base addChild is enough afterwards, because the list entry already exists.
    _items.insert(index, item);
    remedyLayoutParameter(item);
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
    markOutOfBoundaryDirty();
    requestDoLayout();
}

void ListView::removeItem(std::size_t index)
{
    if (Widget* item = getItem(index)) {
        removeChild(item, true);
        requestDoLayout();
    }
}

void ListView::appendItem(Node* child)
{
    // Nodes that are not widgets stay plain children and do not become items. The contains check
    // keeps a widget from being entered twice.
    if (auto* widget = dynamic_cast<Widget*>(child); widget && !_items.contains(widget)) {
        _items.pushBack(widget);
        markOutOfBoundaryDirty();
        requestDoLayout();
    }
}

void ListView::addChild(Node* child)
{
    // A null child (a failed create) reaches the container's refusal, which logs it.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getName() : std::string());
}

void ListView::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->getName() : std::string());
}

void ListView::addChild(Node* child, int localZOrder, int tag)
{
    ScrollView::addChild(child, localZOrder, tag);
    appendItem(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name)
{
    ScrollView::addChild(child, localZOrder, name);
    appendItem(child);
}

void ListView::removeChild(Node* child, bool cleanup)
{
    auto* widget = dynamic_cast<Widget*>(child);
    // Looked up while the widget is still in _items. -1 stands for a null, a node that is no
    // widget or a widget that is no item; these skip the list work and go straight to the base
    // removal.
    const long index = widget ? getIndex(widget) : -1;
    if (index >= 0) {
        // Keeps the selection on the same item: with item 3 selected, removing item 1 makes it 2,
        // while removing item 3 itself clears it to -1.
        if (_curSelectedIndex != -1) {
            if (index < _curSelectedIndex) {
                --_curSelectedIndex;
            } else if (index == _curSelectedIndex) {
                _curSelectedIndex = -1;
            }
        }
        _items.eraseObject(widget);
        markOutOfBoundaryDirty();
        requestDoLayout();
    }
    // The base removal comes last because it may drop the last reference to the child, which the
    // steps above still use.
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _curSelectedIndex = -1;
    markOutOfBoundaryDirty();
    requestDoLayout();
}

// ---- arrangement -----------------------------------------------------------------------------

void ListView::setGravity(Gravity gravity)
{
    if (_gravity != gravity) {
        _gravity = gravity;
        requestDoLayout();
    }
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin != margin) {
        _itemsMargin = margin;
        requestDoLayout();
    }
}

void ListView::setDirection(Direction direction)
{
    // NONE and BOTH are passed on to the scroll view but leave the container's layout type as it
    // was; a value outside the enum changes nothing.
    switch (direction) {
    case Direction::VERTICAL: setLayoutType(Type::VERTICAL); break;
    case Direction::HORIZONTAL: setLayoutType(Type::HORIZONTAL); break;
    case Direction::NONE:
    case Direction::BOTH: break;
    default: return;  // not a direction
    }
    ScrollView::setDirection(direction);
    requestDoLayout();  // the items' margins and the container's length follow the new direction
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    requestDoLayout();
}

// Works on the item's own linear parameter where it has one, overwriting its margin. A gravity
// that does not fit the axis, such as TOP in a vertical list, leaves the parameter's gravity
// alone, and without a single axis neither gravity nor margin is touched.
void ListView::remedyLayoutParameter(Widget* item)
{
    // 1. The item's own linear parameter, or a new one.
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool created = parameter == nullptr;
    if (created) {
        parameter = LinearLayoutParameter::create();
    }
    // 2. Its place in the list.
    const long index = getIndex(item);
    // The gap belongs to the item after it, so the first item has none and starts at the
    // container's edge.
    const float leading = index == 0 ? 0.0f : _itemsMargin;
    // 3-5. Gravity across the list and the margin before the item.
    switch (getDirection()) {
    case Direction::HORIZONTAL:
        switch (_gravity) {
        case Gravity::TOP: parameter->setGravity(LinearLayoutParameter::TOP); break;
        case Gravity::BOTTOM: parameter->setGravity(LinearLayoutParameter::BOTTOM); break;
        case Gravity::CENTER_VERTICAL: parameter->setGravity(LinearLayoutParameter::CENTER_VERTICAL); break;
        default: break;
        }
        parameter->setMargin(Margin(leading, 0.0f, 0.0f, 0.0f));
        break;
    case Direction::VERTICAL:
        switch (_gravity) {
        case Gravity::LEFT: parameter->setGravity(LinearLayoutParameter::LEFT); break;
        case Gravity::RIGHT: parameter->setGravity(LinearLayoutParameter::RIGHT); break;
        case Gravity::CENTER_HORIZONTAL: parameter->setGravity(LinearLayoutParameter::CENTER_HORIZONTAL); break;
        default: break;
        }
        parameter->setMargin(Margin(0.0f, leading, 0.0f, 0.0f));
        break;
    case Direction::NONE:
    case Direction::BOTH: break;
    }
    // A reused parameter was changed in place and is already attached; only a new one has to be
    // handed over.
    if (created) {
        item->setLayoutParameter(parameter);
    }
}

// Does the pending work at most once per request: without a call to requestDoLayout() since the
// last pass it returns early. The pending flag is cleared at the very end, so requests raised by
// the pass itself are dropped with it.
void ListView::doLayout()
{
    _doLayoutDirty = false;
    if (!_refreshViewDirty) {
        return;
    }
    // 1. Order and parameters.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        // The z order carries the list order over to the container, where an item inserted in the
        // middle was attached last.
        item->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
    }
    // 2-3. Fit the container around the items, then lay them out from its (new) top edge.
    updateInnerContainerSize();
    _innerContainer->forceDoLayout();
    // 4. Done.
    _refreshViewDirty = false;
}

void ListView::updateInnerContainerSize()
{
    const bool vertical = getDirection() == Direction::VERTICAL;
    // Without a single axis there is no length to add up, so the container keeps its size.
    if (!vertical && getDirection() != Direction::HORIZONTAL) {
        return;
    }
    float length = 0.0f;
    for (Widget* item : _items) {
        length += vertical ? item->getContentSize().height : item->getContentSize().width;
    }
    // Three items 40 high with a margin of 10 give 120 + 2 * 10 = 140. The check is needed because
    // size() - 1 on an empty list would wrap round to a huge unsigned value.
    if (!_items.empty()) {
        length += _itemsMargin * static_cast<float>(_items.size() - 1);
    }
    setInnerContainerSize(vertical ? Size(_contentSize.width, length) : Size(length, _contentSize.height));
}

// ---- jumps -----------------------------------------------------------------------------------

void ListView::jumpToBottom() { doLayout(); ScrollView::jumpToBottom(); }
// Items added since the last pass are not yet counted in the container's size, so the pass has to
// run before the base class works out where the jump ends.
void ListView::jumpToTop() { doLayout(); ScrollView::jumpToTop(); }
void ListView::jumpToLeft() { doLayout(); ScrollView::jumpToLeft(); }
void ListView::jumpToRight() { doLayout(); ScrollView::jumpToRight(); }
void ListView::jumpToTopLeft() { doLayout(); ScrollView::jumpToTopLeft(); }
void ListView::jumpToTopRight() { doLayout(); ScrollView::jumpToTopRight(); }
void ListView::jumpToBottomLeft() { doLayout(); ScrollView::jumpToBottomLeft(); }
void ListView::jumpToBottomRight() { doLayout(); ScrollView::jumpToBottomRight(); }
void ListView::jumpToPercentVertical(float percent) { doLayout(); ScrollView::jumpToPercentVertical(percent); }
void ListView::jumpToPercentHorizontal(float percent) { doLayout(); ScrollView::jumpToPercentHorizontal(percent); }
void ListView::jumpToPercentBoth(const Vec2& percent) { doLayout(); ScrollView::jumpToPercentBoth(percent); }

// ---- selection -------------------------------------------------------------------------------

void ListView::addEventListenerListView(Ref* target, EventSelector selector)
{
    _listViewEventListener = target;
    _listViewEventSelector = selector;
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(type, sender, touch);
    // The scroll view has handled the touch by now. Moves leave the selection alone, and whatever
    // is neither a move nor a begin counts as the end of the touch below.
    if (type == TouchEventType::MOVED || !_touchEnabled) {
        return;
    }
    selectItemOf(sender);
    if (sender->isHighlighted()) {
        raiseSelectedItemEvent(type == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                             : EventType::ON_SELECTED_ITEM_END);
    }
}

void ListView::selectItemOf(Widget* sender)
{
    // The sender may sit deep inside an item, so the walk climbs the widget parents until it
    // reaches a direct child of the container. If it reaches none, the selection stays as it was.
    for (Widget* widget = sender; widget; widget = widget->getWidgetParent()) {
        if (widget->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(widget);
            return;
        }
    }
}

void ListView::raiseSelectedItemEvent(EventType type)
{
    // A handler may drop the last reference to the list; the guard keeps it alive until all three
    // handlers have been served.
    ScopedRetain guard(this);
    const int code = static_cast<int>(type);
    if (_listViewEventListener && _listViewEventSelector) {
        (_listViewEventListener->*_listViewEventSelector)(this, code);
    }
    callReplaceable(_listViewEventCallback, this, type);
    callReplaceable(_eventCallback, this, code);
}

// ---- positions of items ----------------------------------------------------------------------

Vec2 ListView::itemPositionWithAnchor(Widget* item, const Vec2& anchor) const
{
    // Measured from the item's left and bottom edges, so the item's own anchor point plays no
    // part. An item at left 0 and bottom 100 that is 40 high has its point for anchor (0, 1) at
    // (0, 140).
    const Size& size = item->getContentSize();
    return Vec2(item->getLeftBoundary() + size.width * anchor.x, item->getBottomBoundary() + size.height * anchor.y);
}

// Halves the range by comparing just its two end items, and needs valid indices with first <=
// last. With nine equal items and a position on item 3, the range goes 0-8, 0-4, 2-4, 2-3 and ends
// at item 3. Ties go to the earlier item, as at 2-4.
Widget* ListView::findClosestItem(const Vec2& position, const Vec2& anchor, long first, long last) const
{
    while (true) {
        Widget* firstItem = _items.at(static_cast<std::size_t>(first));
        if (first == last) {
            return firstItem;
        }
        Widget* lastItem = _items.at(static_cast<std::size_t>(last));
        const bool firstIsCloser = position.distance(itemPositionWithAnchor(firstItem, anchor)) <=
                                   position.distance(itemPositionWithAnchor(lastItem, anchor));
        // Two neighbours have to be settled here: middle would equal first, and the range might
        // never shrink again.
        if (last - first == 1) {
            return firstIsCloser ? firstItem : lastItem;
        }
        const long middle = (first + last) / 2;
        if (firstIsCloser) {
            last = middle;
        } else {
            first = middle;
        }
    }
}

Widget* ListView::getClosestItemToPosition(const Vec2& position, const Vec2& itemAnchor) const
{
    if (_items.empty()) {
        return nullptr;
    }
    return findClosestItem(position, itemAnchor, 0, static_cast<long>(_items.size()) - 1);
}

void ListView::scrollToItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor, float time)
{
    if (index < 0 || index >= static_cast<long>(_items.size())) {
        return;
    }
    Widget* item = _items.at(static_cast<std::size_t>(index));
    if (!item) {
        return;
    }
    const Vec2 pointInView(_contentSize.width * ratioInView.x, _contentSize.height * ratioInView.y);
    // The destination is a container position, hence the minus sign: for an item point at y 500
    // and a view point at y 150 the container goes to -350, where the item's point shows at 150.
    startAutoScrollToDestination(-(itemPositionWithAnchor(item, itemAnchor) - pointInView), time, true);
}

// ---- magnetic settling -----------------------------------------------------------------------

Vec2 ListView::magneticAnchor() const
{
    return anchorOf(_magneticType);
}

void ListView::handleReleaseLogic(Touch* touch)
{
    ScrollView::handleReleaseLogic(touch);
    // An auto scroll that is already running is left to finish; only a list at rest is pulled to
    // an item.
    if (!isAutoScrolling() && !_items.empty() && _magneticType != MagneticType::NONE) {
        startMagneticScroll();
    }
}

void ListView::startMagneticScroll()
{
    const Vec2 anchor = magneticAnchor();
    // The anchor's point of the view in container coordinates: with the container at y -200 and a
    // view 300 high, the centre is 200 + 150 = 350.
    const Vec2 point = -getInnerContainerPosition() + Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    Widget* closest = getClosestItemToPosition(point, anchor);
    scrollToItem(getIndex(closest), anchor, anchor, kMagneticScrollTime);
}

void ListView::startAttenuatingAutoScroll(const Vec2& delta, const Vec2& velocity)
{
    Vec2 adjusted = maskByDirection(delta);
    // The base class's bounds are asked for by name, which leaves out the magnetic allowance of
    // the override below. A scroll that would end outside them is passed on without lining up an
    // item.
    if (!_items.empty() && _magneticType != MagneticType::NONE && ScrollView::getHowMuchOutOfBoundary(adjusted).isZero()) {
        Vec2 anchor = magneticAnchor();
        // The edge used is the one where new items appear: a container moving up (y above 0)
        // uncovers lower items, so the bottom edge counts, and one moving right uncovers items at
        // the left.
        if (_magneticType == MagneticType::BOTH_END) {
            if (getDirection() == Direction::VERTICAL) {
                anchor = adjusted.y > 0.0f ? anchorOf(MagneticType::BOTTOM) : anchorOf(MagneticType::TOP);
            } else if (getDirection() == Direction::HORIZONTAL) {
                anchor = adjusted.x > 0.0f ? anchorOf(MagneticType::LEFT) : anchorOf(MagneticType::RIGHT);
            }
        }
        const Vec2 pointInView(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
        // Finds the container point that the planned scroll would bring to the anchor, then
        // changes the scroll to hit the nearest item exactly. With a view point at y 300, the
        // container at -500 and a scroll of 100, the target is 700; if the closest item's point is
        // at 720, the scroll becomes 80.
        const Vec2 target = pointInView - getInnerContainerPosition() - adjusted;
        Widget* closest = getClosestItemToPosition(target, anchor);
        adjusted = pointInView - getInnerContainerPosition() - itemPositionWithAnchor(closest, anchor);
    }
    ScrollView::startAttenuatingAutoScroll(adjusted, velocity);
}

Vec2 ListView::getHowMuchOutOfBoundary(const Vec2& addition)
{
    if (!_magneticAllowedOutOfBoundary || _items.empty() || _magneticType == MagneticType::NONE ||
        _magneticType == MagneticType::BOTH_END) {
        return ScrollView::getHowMuchOutOfBoundary(addition);
    }
    const Size& view = _contentSize;
    const Size& firstSize = _items.front()->getContentSize();
    const Size& lastSize = _items.back()->getContentSize();
    Vec2 first;
    Vec2 last;
    // first and last are the empty space allowed before the first item and after the last one, so
    // that either can reach the anchor. In a view 300 high with items 50 high, TOP gives last.y =
    // 250, letting the last item rise to the top edge, and CENTER gives 125 on both sides.
    switch (_magneticType) {
    case MagneticType::CENTER:
        first = Vec2((view.width - firstSize.width) / 2, (view.height - firstSize.height) / 2);
        last = Vec2((view.width - lastSize.width) / 2, (view.height - lastSize.height) / 2);
        break;
    case MagneticType::LEFT:
    case MagneticType::TOP:
        last = Vec2(view.width - lastSize.width, view.height - lastSize.height);
        break;
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM:
        first = Vec2(view.width - firstSize.width, view.height - firstSize.height);
        break;
    default: break;
    }
    return cachedOutOfBoundary(addition, _leftBoundary + first.x, _rightBoundary - last.x, _topBoundary - first.y,
                               _bottomBoundary + last.y);
}

// ---- cloning ---------------------------------------------------------------------------------

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<ListView*>(model);
    if (!source) {
        return;
    }
    ScrollView::copySpecialProperties(model);
    // The model widget is shared with the source, not cloned; each list holds its own reference.
    setItemModel(source->_model);
    setItemsMargin(source->_itemsMargin);
    setGravity(source->_gravity);
    // The target is copied as a plain pointer, so it has to outlive this list as well as the
    // source.
    _listViewEventListener = source->_listViewEventListener;
    _listViewEventSelector = source->_listViewEventSelector;
    _listViewEventCallback = source->_listViewEventCallback;
}

void ListView::copyClonedWidgetChildren(Widget* model)
{
    auto* source = dynamic_cast<ListView*>(model);
    if (!source) {
        return;
    }
    // Walks _items rather than the container's children, so the copies keep the list order and
    // nodes that are not items are not cloned here. An item whose clone fails is left out.
    for (Widget* item : source->_items) {
        if (Widget* copy = item->clone()) {
            remedyLayoutParameter(copy);
            addChild(copy);
        }
    }
    requestDoLayout();
}

}  // namespace engine::ui
