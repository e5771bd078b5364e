// Focus navigation among a layout's children: up and down in vertical layouts, left and right
// in horizontal ones, into children and out through the enclosing layouts.
#include <cfloat>
#include <cmath>

#include "ui/Layout.h"

namespace engine::ui {

namespace {
namespace layout_focus {

// A null node gives false as well, since dynamic_cast passes null through. Layouts are widgets
// here, so a layout counts as focusable when its own focus flag is on, whatever its children
// allow.
bool isFocusableWidget(Node* node)
{
    auto* widget = dynamic_cast<Widget*>(node);
    return widget && widget->isFocusEnabled();
}

/// Whether `direction` moves along the layout type (vertical: up/down, horizontal: left/right).
bool movesAlong(Layout::Type type, Widget::FocusDirection direction)
{
    using Direction = Widget::FocusDirection;
    if (type == Layout::Type::VERTICAL) {
        return direction == Direction::UP || direction == Direction::DOWN;
    }
    if (type == Layout::Type::HORIZONTAL) {
        return direction == Direction::LEFT || direction == Direction::RIGHT;
    }
    // Other layout types have no focus axis, so every direction counts as across for them.
    return false;
}

/// Whether `direction` goes towards the later children of a list.
bool movesForward(Widget::FocusDirection direction)
{
    return direction == Widget::FocusDirection::DOWN || direction == Widget::FocusDirection::RIGHT;
}

}  // namespace layout_focus
}  // namespace

using namespace layout_focus;

// A layout is measured by the accumulated size of its children instead of its own content size, so
// its centre follows what it holds. The centre is taken in the widget's local space and then
// converted: a 100 by 40 widget gives the local point (50, 20). The widget must not be null.
Vec2 Layout::getWorldCenterPoint(Widget* widget) const
{
    auto* layout = dynamic_cast<Layout*>(widget);
    Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Sums the children along both axes, descending into nested layouts, and then averages the axis
// across the layout. Half of the margins is added per widget. In a horizontal layout, margin-free
// widgets of 100x40 and 50x60 sum to 150x100, and the height is then reduced to 50.
Size Layout::getLayoutAccumulatedSize() const
{
    Size total;
    int counted = 0;
    for (Node* child : getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            Size inner = layout->getLayoutAccumulatedSize();
            total = Size(total.width + inner.width, total.height + inner.height);
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            // Nested layouts add their size but do not raise this count, so the division below is
            // by the number of direct plain widgets.
            counted++;
            Margin margin;
            if (LayoutParameter* parameter = widget->getLayoutParameter()) {
                margin = parameter->getMargin();
            }
            Size size = widget->getContentSize();
            total = Size(total.width + size.width + (margin.left + margin.right) * 0.5f,
                         total.height + size.height + (margin.top + margin.bottom) * 0.5f);
        }
    }
    // Subtracting (n - 1) nths leaves total / n, the mean across the layout. The test for counted
    // > 0 keeps a layout without direct plain widgets from dividing by zero.
    if (counted > 0 && _layoutType == Type::HORIZONTAL) {
        total.height -= total.height / float(counted) * float(counted - 1);
    } else if (counted > 0 && _layoutType == Type::VERTICAL) {
        total.width -= total.width / float(counted) * float(counted - 1);
    }
    return total;
}

// Recurses through nested layouts, including those whose own focus is disabled, and measures from
// the centre of base. FLT_MAX comes back when nothing focusable is found, so such a layout loses
// against any real distance in findScoredChildWidgetIndex.
float Layout::calculateNearestDistance(Widget* base) const
{
    float best = FLT_MAX;
    Vec2 from = getWorldCenterPoint(base);
    for (Node* child : getChildren()) {
        float distance = FLT_MAX;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            distance = layout->calculateNearestDistance(base);
        } else if (isFocusableWidget(child)) {
            // Truncation makes distances within the same whole unit equal: 10.2 and 10.9 both
            // count as 10.
            distance = std::trunc(getWorldCenterPoint(static_cast<Widget*>(child)).distance(from));
        }
        best = std::min(best, distance);
    }
    return best;
}

// Mirror of calculateNearestDistance: the start value is -FLT_MAX, so a layout without focusable
// widgets loses against any real distance here too.
float Layout::calculateFarthestDistance(Widget* base) const
{
    float best = -FLT_MAX;
    Vec2 from = getWorldCenterPoint(base);
    for (Node* child : getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            best = std::max(best, layout->calculateFarthestDistance(base));
        } else if (isFocusableWidget(child)) {
            best = std::max(best, std::trunc(getWorldCenterPoint(static_cast<Widget*>(child)).distance(from)));
        }
    }
    return best;
}

int Layout::findFirstFocusEnabledWidgetIndex() const
{
    const auto& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (isFocusableWidget(children.at(i))) {
            return int(i);
        }
    }
    // Index 0 also stands for "none found", so a caller that needs the difference has to check
    // hasFocusEnabledChild first, as passFocusToChild does.
    return 0;
}

int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* base)
{
    return findScoredChildWidgetIndex(direction, base, true);
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* base)
{
    return findScoredChildWidgetIndex(direction, base, false);
}

// Shared scan behind the nearest and the farthest search, which differ in the start value and the
// comparison. The direction is checked for range but does not filter children; it has already had
// its effect in chooseChildSearch, which picks one of the two searches.
int Layout::findScoredChildWidgetIndex(FocusDirection direction, Widget* base, bool nearest)
{
    // Without a separate starting widget there is no distance to compare, so the first focusable
    // child is taken.
    if (!base || base == this) {
        return findFirstFocusEnabledWidgetIndex();
    }
    if (int(direction) < 0 || int(direction) > 3 || getChildren().empty()) {
        return 0;
    }
    int found = 0;
    float best = nearest ? FLT_MAX : -FLT_MAX;
    Vec2 from = getWorldCenterPoint(base);
    const auto& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!isFocusableWidget(children.at(i))) {
            continue;
        }
        auto* widget = static_cast<Widget*>(children.at(i));
        float score = getWorldCenterPoint(widget).distance(from);
        // A layout is scored by the focusable widgets inside it, not by its own centre, so a large
        // layout with one close button can win the nearest search.
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            score = nearest ? layout->calculateNearestDistance(base) : layout->calculateFarthestDistance(base);
        }
        // The comparison is strict, so a layout that returned the start value because it holds
        // nothing focusable cannot replace the current choice.
        if (nearest ? score < best : score > best) {  // ties keep the first child
            best = score;
            found = int(i);
        }
    }
    return found;
}

// Looks from index to the end and then wraps to the children before it, skipping nodes that are
// not widgets. With four children and index 2 the order is 2, 3, 0, 1. A negative index starts at
// 0, and one past the end leaves the whole list to the second loop. Focusability is not checked.
Widget* Layout::getChildWidgetByIndex(long index) const
{
    const auto& children = getChildren();
    const long count = long(children.size());
    for (long i = std::max(index, 0L); i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(children.at(std::size_t(i)))) {
            return widget;
        }
    }
    for (long i = 0; i < std::min(index, count); ++i) {
        if (auto* widget = dynamic_cast<Widget*>(children.at(std::size_t(i)))) {
            return widget;
        }
    }
    return nullptr;
}

// Depth first, in child order. An empty nested layout is passed over and the search goes on with
// its next sibling. Whether the widget can take focus does not matter, as chooseChildSearch needs
// it just as a position.
Widget* Layout::findFirstNonLayoutWidget() const
{
    for (Node* child : getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) {
                return found;
            }
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

// Compares base with the first plain widget inside this layout to decide which end of the list
// focus enters. Going RIGHT from x = 50 towards a first widget at x = 200 installs the nearest
// search; from x = 300 it installs the farthest.
void Layout::chooseChildSearch(FocusDirection direction, Widget* base)
{
    Widget* first = findFirstNonLayoutWidget();
    // With nothing to compare, onPassFocusToChild keeps its previous value, which may be empty;
    // passFocusToChild handles that.
    if (!base || !first) {
        return;
    }
    Vec2 b = getWorldCenterPoint(base);
    Vec2 f = getWorldCenterPoint(first);
    bool nearest = true;
    switch (direction) {
    case FocusDirection::LEFT: nearest = b.x > f.x; break;
    case FocusDirection::RIGHT: nearest = !(b.x > f.x); break;
    // World y grows upwards, so moving UP compares as base below the first widget, and DOWN as
    // base above it.
    case FocusDirection::UP: nearest = b.y < f.y; break;
    case FocusDirection::DOWN: nearest = b.y > f.y; break;
    }
    if (nearest) {
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    } else {
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findFarthestChildWidgetIndex(d, w); };
    }
}

// Looks at direct children alone: a nested layout counts through its own focus flag, not through
// the widgets inside it.
bool Layout::hasFocusEnabledChild() const
{
    for (Node* child : getChildren()) {
        if (isFocusableWidget(child)) {
            return true;
        }
    }
    return false;
}

// Climbs until an enclosing layout runs along the direction and answers from the child's place in
// that one. For DOWN on a button in a horizontal row, the row is skipped as across, and the result
// is whether the row is the last child of the vertical layout around it. Further ancestors are not
// consulted.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const
{
    for (Widget* current = widget; current;) {
        auto* parent = dynamic_cast<Layout*>(current->getParent());
        if (!parent) {
            // No enclosing layout is left that could offer a sibling in this direction, so the
            // widget counts as last.
            return true;
        }
        const auto& siblings = parent->getChildren();
        bool first = !siblings.empty() && siblings.front() == current;
        bool last = !siblings.empty() && siblings.back() == current;
        Type type = parent->getLayoutType();
        if (type != Type::HORIZONTAL && type != Type::VERTICAL) {
            return false;
        }
        if (movesAlong(type, direction)) {
            return movesForward(direction) ? last : first;
        }
        current = parent;
    }
    return true;
}

// Tells whether some layout above the widget can wrap focus in this direction. Looping layouts
// that run across it are climbed past, but a looping layout that is neither horizontal nor
// vertical ends the climb with false. The widget itself is not examined, even if it is a looping
// layout.
bool Layout::hasLoopingAncestor(Widget* widget, FocusDirection direction) const
{
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (!parent->isLoopFocus()) {
            continue;
        }
        Type type = parent->getLayoutType();
        if (type != Type::HORIZONTAL && type != Type::VERTICAL) {
            return false;
        }
        if (movesAlong(type, direction)) {
            return true;
        }
    }
    return false;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current)
{
    if (!hasFocusEnabledChild()) {
        // Returning this layout signals that nothing inside can take focus;
        // searchNextFocusedWidget recognises the layout result and turns to the parent.
        return this;
    }
    Widget* base = Widget::getCurrentFocusedWidget();
    // This has to come before the callback is used below, because it may replace
    // onPassFocusToChild to suit where focus comes from.
    chooseChildSearch(direction, base);
    // The result is not null here: hasFocusEnabledChild has proved that at least one child is a
    // widget, and getChildWidgetByIndex wraps around to find it.
    Widget* child = getChildWidgetByIndex(onPassFocusToChild ? onPassFocusToChild(direction, base) : 0);
    if (auto* layout = dynamic_cast<Layout*>(child)) {
        // The flag makes the nested layout choose among its own children instead of treating the
        // call as a step from one of them.
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, child);
    return child;
}

long Layout::indexOfChild(Widget* widget) const
{
    const auto& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children.at(i) == widget) {
            return long(i);
        }
    }
    return -1;
}

// Completes a step to a chosen sibling. A plain widget gets the focus event at once, while a
// layout passes the search further down, so the widget returned may lie several levels deeper.
Widget* Layout::focusInto(FocusDirection direction, Widget* current, Widget* candidate)
{
    if (auto* layout = dynamic_cast<Layout*>(candidate)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, candidate);
    return candidate;
}

// Decides what happens when no focusable sibling is left in the direction: wrap inside a looping
// layout, continue in the enclosing layouts, or keep focus where it is.
Widget* Layout::focusOffTheEnd(FocusDirection direction, Widget* current, bool forward)
{
    // Wrapping would find nothing here, so focus stays: on current if it is a layout, otherwise on
    // the widget that holds focus now.
    if (_loopFocus && !hasFocusEnabledChild()) {
        return dynamic_cast<Layout*>(current) ? current : Widget::getCurrentFocusedWidget();
    }
    // Leaving is worthwhile if a sibling of an enclosing layout lies ahead, or if an ancestor
    // loops and can wrap even from its last child. This layout then becomes the current widget of
    // the search.
    if (!_loopFocus && (!isLastWidgetInContainer(current, direction) || hasLoopingAncestor(current, direction))) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    if (!_loopFocus) {
        return dynamic_cast<Layout*>(current) ? current : Widget::getCurrentFocusedWidget();
    }
    // Loop: continue from the first (last) child.
    const auto& children = getChildren();
    const long count = long(children.size());
    for (long step = 0; step < count; ++step) {
        // With three children, going forward tries 0, 1, 2 and going back tries 2, 1, 0. The scan
        // covers current too, so a sole focusable child is reached again.
        long i = forward ? step : count - 1 - step;
        if (isFocusableWidget(children.at(std::size_t(i)))) {
            return focusInto(direction, current, static_cast<Widget*>(children.at(std::size_t(i))));
        }
    }
    return current;
}

Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // Step over children that cannot take focus; every step moves forward, so this ends.
    const auto& children = getChildren();
    // If current is not a direct child, indexOfChild gives -1 and the scan starts at child 0.
    for (long i = indexOfChild(current) + 1; i < long(children.size()); ++i) {
        if (isFocusableWidget(children.at(std::size_t(i)))) {
            return focusInto(direction, current, static_cast<Widget*>(children.at(std::size_t(i))));
        }
    }
    return focusOffTheEnd(direction, current, true);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current)
{
    const auto& children = getChildren();
    long start = indexOfChild(current);
    // Unlike the forward search, an unknown current skips the scan and goes straight to
    // focusOffTheEnd.
    for (long i = start - 1; start >= 0 && i >= 0; --i) {
        if (isFocusableWidget(children.at(std::size_t(i)))) {
            return focusInto(direction, current, static_cast<Widget*>(children.at(std::size_t(i))));
        }
    }
    return focusOffTheEnd(direction, current, false);
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // A search that comes back to a layout it already passes through would never end (a layout
    // without focusable children hands focus to its parent, which may hand it straight back):
    // it stops at this layout instead.
    if (_inFocusSearch) {
        // The caller may have set the passing flag just before this call; left on, it would send
        // the next search down the wrong branch.
        _isFocusPassing = false;
        return this;
    }
    // The flag stays set during all nested calls into parents and children. Keeping it in this
    // wrapper lets searchNextFocusedWidget return from many places without having to reset it.
    _inFocusSearch = true;
    Widget* next = searchNextFocusedWidget(direction, current);
    _inFocusSearch = false;
    return next;
}

// Works in two modes. When focus is passing through or this layout holds it, the search goes down
// into the children or up to the parent. Otherwise current is the starting point, and the layout
// steps along its list or leaves it sideways.
Widget* Layout::searchNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (_isFocusPassing || isFocused()) {
        // The passing flag is good for one search, so it is used up before any further call is
        // made.
        _isFocusPassing = false;
        if (!_passFocusToChild) {
            if (auto* parent = dynamic_cast<Layout*>(_parent)) {
                parent->_isFocusPassing = true;
                return parent->findNextFocusedWidget(direction, this);
            }
            return this;
        }
        Widget* next = passFocusToChild(direction, current);
        auto* parent = dynamic_cast<Layout*>(_parent);
        // A layout as result means no plain widget was reached below. The parent is then marked as
        // passing, so it picks among its children or goes higher rather than stepping on from this
        // layout.
        if (dynamic_cast<Layout*>(next) && parent) {
            parent->_isFocusPassing = true;
            return parent->findNextFocusedWidget(direction, this);
        }
        return next;
    }
    // A plain widget must hold focus to be a starting point. A layout is accepted without it,
    // because nested layouts hand themselves in as current when the search climbs.
    if (!current || (!current->isFocused() && !dynamic_cast<Layout*>(current))) {
        return current;
    }
    const Type type = getLayoutType();  // a scroll view's is that of its items' container
    if (type != Type::VERTICAL && type != Type::HORIZONTAL) {
        return current;
    }
    if (movesAlong(type, direction)) {
        return movesForward(direction) ? getNextFocusedWidget(direction, current)
                                       : getPreviousFocusedWidget(direction, current);
    }
    // The direction runs across this layout, such as LEFT in a vertical one, so its own children
    // cannot serve it. The search leaves through the base class if a sibling of an enclosing
    // layout lies ahead or a looping ancestor can wrap; otherwise focus stays on current.
    if (!isLastWidgetInContainer(this, direction) || hasLoopingAncestor(current, direction)) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return current;
}

}  // namespace engine::ui
