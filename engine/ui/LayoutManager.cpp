/*
 * Computes the positions of a container's widget children as a column, as a row, or relative to
 * the container and to named siblings. The managers read the size and the children from the
 * LayoutProtocol and write results through setPosition. The linear ones go through the children
 * once, carrying a boundary from child to child, so child order shapes the result. The relative
 * one repeats sweeps until chains of siblings are resolved, and its members hold the state of one
 * pass: a base position is computed first, then shifted by margins. In all of them y grows
 * upwards, so the top edge lies at the container's height.
 */
#include "ui/LayoutManager.h"

#include "ui/Widget.h"

namespace engine::ui {

namespace {
namespace layout_placement {

/// The child's linear parameter, or null when it is no widget or carries another kind.
LinearLayoutParameter* linearParameterOf(Node* child, Widget** widget)
{
    *widget = dynamic_cast<Widget*>(child);
    // A non-null result implies that *widget is set too, so callers need to test just the
    // parameter.
    return *widget ? dynamic_cast<LinearLayoutParameter*>((*widget)->getLayoutParameter()) : nullptr;
}

// The widget must not be null. A missing parameter or one of another kind gives null.
RelativeLayoutParameter* relativeParameterOf(const Widget* widget)
{
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

}  // namespace layout_placement
}  // namespace

using namespace layout_placement;

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create()
{
    return createAutoreleased<LinearVerticalLayoutManager>();
}

// Works down from the container's top edge. In a container 300 high, a child 50 high with anchor
// 0.5, top margin 10 and bottom margin 5 lands at y = 300 - 25 - 10 = 265, and the next child
// starts at 265 - 25 - 5 = 235.
void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout)
{
    Size container = layout->getLayoutContentSize();
    float topBoundary = container.height;
    for (Node* child : layout->getLayoutElements()) {
        Widget* widget = nullptr;
        LinearLayoutParameter* parameter = linearParameterOf(child, &widget);
        if (!parameter) {
            // Skipped children keep their position and take up no room in the column.
            continue;
        }
        Vec2 anchor = widget->getAnchorPoint();
        Size size = widget->getContentSize();
        // 1. Across by gravity.
        float x = anchor.x * size.width;
        // Positions refer to the anchor point, hence the anchor terms. In a container 200 wide, a
        // child 80 wide with anchor 0.5 gets x = 40 by default, 160 for RIGHT and 100 for
        // CENTER_HORIZONTAL. Other gravities fall back to the left edge.
        if (parameter->getGravity() == LinearLayoutParameter::RIGHT) {
            x = container.width - (1.0f - anchor.x) * size.width;
        } else if (parameter->getGravity() == LinearLayoutParameter::CENTER_HORIZONTAL) {
            x = container.width / 2.0f - size.width * (0.5f - anchor.x);
        }
        // 2-3. Below the previous child, moved by the margin.
        float y = topBoundary - (1.0f - anchor.y) * size.height;
        const Margin& margin = parameter->getMargin();
        // The left margin shifts the child whatever its gravity; the right margin is not read in a
        // column.
        widget->setPosition(Vec2(x + margin.left, y - margin.top));
        // 4. The next child starts under this one.
        topBoundary = widget->getPosition().y - anchor.y * size.height - margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create()
{
    return createAutoreleased<LinearHorizontalLayoutManager>();
}

// Works from the left edge at 0. A child 60 wide with anchor 0.5, left margin 10 and right margin
// 5 lands at x = 0 + 30 + 10 = 40; its right edge is then at 70 and the next child starts at 75.
void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout)
{
    Size container = layout->getLayoutContentSize();
    float leftBoundary = 0.0f;
    for (Node* child : layout->getLayoutElements()) {
        Widget* widget = nullptr;
        LinearLayoutParameter* parameter = linearParameterOf(child, &widget);
        if (!parameter) {
            continue;
        }
        Vec2 anchor = widget->getAnchorPoint();
        Size size = widget->getContentSize();
        // 1. After the previous child.
        float x = leftBoundary + anchor.x * size.width;
        // 2. Across by gravity.
        float y = container.height - (1.0f - anchor.y) * size.height;
        // Top is the default here. In a container 100 high, a child 40 high with anchor 0.5 gets y
        // = 80 by default, 20 for BOTTOM and 50 for CENTER_VERTICAL.
        if (parameter->getGravity() == LinearLayoutParameter::BOTTOM) {
            y = anchor.y * size.height;
        } else if (parameter->getGravity() == LinearLayoutParameter::CENTER_VERTICAL) {
            y = container.height / 2.0f - size.height * (0.5f - anchor.y);
        }
        // 3. Moved by the margin.
        const Margin& margin = parameter->getMargin();
        // The position must be set before the next boundary is taken, because that is read back
        // from the moved widget. The top margin pushes the child down for every gravity; the
        // bottom margin is not read in a row.
        widget->setPosition(Vec2(x + margin.left, y - margin.top));
        // 4. The next child starts right of this one.
        leftBoundary = widget->getRightBoundary() + margin.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create()
{
    return createAutoreleased<RelativeLayoutManager>();
}

// Appends to the list and raises the count in step, so both must start out empty; doLayout leaves
// them that way at its end.
void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout)
{
    for (Node* child : layout->getLayoutElements()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) {
            continue;
        }
        if (RelativeLayoutParameter* parameter = relativeParameterOf(widget)) {
            // The flag lives in the parameter and outlasts a pass. Left true, it would make
            // doLayout skip the widget and let siblings align to its old place.
            parameter->setPlaced(false);
        }
        // Widgets without a relative parameter are counted as well; they are not placed but add a
        // sweep.
        _unlayoutChildCount++;
        _widgetChildren.pushBack(widget);
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    // 1. The widgets of this pass, none placed yet.
    collectWidgets(layout);
    // 2. One sweep per widget; a widget waits for the sweep after its sibling is placed.
    while (_unlayoutChildCount > 0) {
        // Suppose A refers to B, B to C, and C to the container. In list order A, B, C the first
        // sweep places C, the second B and the third A; in the order C, B, A one sweep does it
        // all. A chain without a cycle gains at least one widget per sweep, so one sweep per
        // widget is enough.
        for (Widget* widget : _widgetChildren) {
            RelativeLayoutParameter* parameter = relativeParameterOf(widget);
            if (!parameter || parameter->isPlaced()) {
                continue;
            }
            // Both calculation steps below read the widget from this member, so it has to be set
            // before they run.
            _widget = widget;
            if (calculateFinalPositionWithRelativeWidget(layout)) {
                calculateFinalPositionWithRelativeAlign();
                widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
                // Set after the position, since a sibling later in the same sweep may rely on the
                // flag and read this widget's boundaries at once.
                parameter->setPlaced(true);
            }
        }
        // Counts down whether or not anything was placed, so widgets that refer to each other in a
        // circle cannot keep the loop running.
        _unlayoutChildCount--;
    }
    // 3. Done.
    _widgetChildren.clear();
    // These pointers are plain working state of the pass and are cleared so that they do not
    // outlive it.
    _widget = nullptr;
    _relativeWidgetLP = nullptr;
}

// Searches the widgets of the current pass in child order, so the first of several equal names
// wins. A widget that names itself finds itself and, with a sibling align, stays unplaced.
Widget* RelativeLayoutManager::findSibling(const std::string& name) const
{
    for (Widget* candidate : _widgetChildren) {
        RelativeLayoutParameter* parameter = relativeParameterOf(candidate);
        if (parameter && parameter->getRelativeName() == name) {
            return candidate;
        }
    }
    return nullptr;
}

// Leaves the position before margins in _finalPositionX and _finalPositionY. True means the
// position may be used, including the cases that keep the origin; false asks doLayout to try again
// in a later sweep.
bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout)
{
    // Clears the result of the previous widget, which would otherwise show through in the branches
    // that return without computing a position.
    _finalPositionX = 0.0f;
    _finalPositionY = 0.0f;
    RelativeLayoutParameter* parameter = relativeParameterOf(_widget);
    const std::string& relativeTo = parameter->getRelativeToWidgetName();
    Widget* sibling = relativeTo.empty() ? nullptr : findSibling(relativeTo);
    _relativeWidgetLP = sibling ? relativeParameterOf(sibling) : nullptr;

    Vec2 anchor = _widget->getAnchorPoint();
    Size size = _widget->getContentSize();
    const float ax = anchor.x, ay = anchor.y, w = size.width, h = size.height;
    const Size container = layout->getLayoutContentSize();
    const float W = container.width, H = container.height;
    const int align = parameter->getAlign();

    if (align <= RelativeLayoutParameter::PARENT_RIGHT_BOTTOM) {
        // Against the container: column from align % 3, row from the group of three.
        const int column = align <= 1 ? 0 : (align - 1) % 3;
        // Align 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, the right edge at middle height; align
        // 8 gives column 1 and row 2, the bottom centre. Values 0 and 1 share the top left.
        const int row = align <= 1 ? 0 : (align - 1) / 3;
        // The entries are left, centre and right. With W = 200, w = 80 and ax = 0.5 they are 40,
        // 100 and 160. The rows below run from top to bottom in the same way.
        const float xs[] = {ax * w, W / 2.0f - w * (0.5f - ax), W - (1.0f - ax) * w};
        const float ys[] = {H - (1.0f - ay) * h, H / 2.0f - h * (0.5f - ay), ay * h};
        // A negative align keeps the origin, and calculateFinalPositionWithRelativeAlign adds no
        // margin to it.
        if (align >= 0) {
            _finalPositionX = xs[column];
            _finalPositionY = ys[row];
        }
        return true;
    }
    // An align beyond the table, or a sibling name that is empty or not found, does not wait: the
    // widget is placed from the origin. In the second case the margins of its align still apply.
    if (align > RelativeLayoutParameter::LOCATION_BELOW_RIGHTALIGN || !sibling) {
        return true;
    }
    // The sibling's boundaries are not final yet, so the widget has to wait.
    if (!_relativeWidgetLP || !_relativeWidgetLP->isPlaced()) {
        return false;
    }
    const float left = sibling->getLeftBoundary(), right = sibling->getRightBoundary();
    const float top = sibling->getTopBoundary(), bottom = sibling->getBottomBoundary();
    const float width = sibling->getContentSize().width, height = sibling->getContentSize().height;
    // Lines up the two centres for any anchor. A sibling with left 100 and width 60 and a widget
    // 20 wide with anchor 0.5 give 100 + 30 + 10 - 10 = 130, the sibling's own centre.
    const float centredX = left + width / 2.0f + ax * w - w / 2.0f;
    const float centredY = bottom + height / 2.0f + ay * h - h / 2.0f;
    // Each case puts an edge of the widget on an edge of the sibling and then adds the anchor
    // offset. For LOCATION_BELOW_LEFTALIGN with left 100, bottom 80 and a 40x20 widget anchored at
    // 0.5, the position is (120, 70), so its top edge touches 80.
    switch (align) {
    case RelativeLayoutParameter::LOCATION_ABOVE_LEFTALIGN: _finalPositionX = left + ax * w; _finalPositionY = top + ay * h; break;
    case RelativeLayoutParameter::LOCATION_ABOVE_CENTER: _finalPositionX = centredX; _finalPositionY = top + ay * h; break;
    case RelativeLayoutParameter::LOCATION_ABOVE_RIGHTALIGN: _finalPositionX = right - (1.0f - ax) * w; _finalPositionY = top + ay * h; break;
    case RelativeLayoutParameter::LOCATION_LEFT_OF_TOPALIGN: _finalPositionX = left - (1.0f - ax) * w; _finalPositionY = top - (1.0f - ay) * h; break;
    case RelativeLayoutParameter::LOCATION_LEFT_OF_CENTER: _finalPositionX = left - (1.0f - ax) * w; _finalPositionY = centredY; break;
    case RelativeLayoutParameter::LOCATION_LEFT_OF_BOTTOMALIGN: _finalPositionX = left - (1.0f - ax) * w; _finalPositionY = bottom + ay * h; break;
    case RelativeLayoutParameter::LOCATION_RIGHT_OF_TOPALIGN: _finalPositionX = right + ax * w; _finalPositionY = top - (1.0f - ay) * h; break;
    case RelativeLayoutParameter::LOCATION_RIGHT_OF_CENTER: _finalPositionX = right + ax * w; _finalPositionY = centredY; break;
    case RelativeLayoutParameter::LOCATION_RIGHT_OF_BOTTOMALIGN: _finalPositionX = right + ax * w; _finalPositionY = bottom + ay * h; break;
    case RelativeLayoutParameter::LOCATION_BELOW_LEFTALIGN: _finalPositionX = left + ax * w; _finalPositionY = bottom - (1.0f - ay) * h; break;
    case RelativeLayoutParameter::LOCATION_BELOW_CENTER: _finalPositionX = centredX; _finalPositionY = bottom - (1.0f - ay) * h; break;
    // The range checks above leave just the below, right aligned value for this branch.
    default: _finalPositionX = right - (1.0f - ax) * w; _finalPositionY = bottom - (1.0f - ay) * h; break;
    }
    return true;
}

// Runs after the base position is known and shifts it in place, so it must be called once per
// placed widget. An axis on which the widget is centred gets no margin.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign()
{
    // Which margin sides move the position, per align: +left, -right, -top, +bottom.
    struct MarginUse {
        bool left, right, top, bottom;
    };
    // Rows are looked up by the numeric align value, so their order and number must match the
    // align constants.
    static const MarginUse kMarginUse[] = {
        {true, false, true, false},   // 0 none
        {true, false, true, false},   // 1 parent top left
        {false, false, true, false},  // 2 parent top centre
        {false, true, true, false},   // 3 parent top right
        {true, false, false, false},  // 4 parent left centre
        {false, false, false, false}, // 5 centre
        {false, true, false, false},  // 6 parent right centre
        {true, false, false, true},   // 7 parent left bottom
        {false, false, false, true},  // 8 parent bottom centre
        {false, true, false, true},   // 9 parent right bottom
        {true, false, false, true},   // 10 above, left aligned
        {false, false, false, true},  // 11 above, centred
        {false, true, false, true},   // 12 above, right aligned
        {false, true, true, false},   // 13 left of, top aligned
        {false, true, false, false},  // 14 left of, centred
        {false, true, false, true},   // 15 left of, bottom aligned
        {true, false, true, false},   // 16 right of, top aligned
        {true, false, false, false},  // 17 right of, centred
        {true, false, false, true},   // 18 right of, bottom aligned
        {true, false, true, false},   // 19 below, left aligned
        {false, false, true, false},  // 20 below, centred
        {false, true, true, false},   // 21 below, right aligned
    };
    RelativeLayoutParameter* parameter = relativeParameterOf(_widget);
    int align = parameter->getAlign();
    // Guards the table index; a widget with such an align keeps its base position without margins.
    if (align < 0 || align > RelativeLayoutParameter::LOCATION_BELOW_RIGHTALIGN) {
        return;
    }
    // Align 12, above and right aligned, uses right and bottom: margins of 8 and 5 move the widget
    // 8 left and 5 up, away from the edges it was aligned to.
    const MarginUse& use = kMarginUse[align];
    const Margin& margin = parameter->getMargin();
    if (use.left) _finalPositionX += margin.left;
    if (use.right) _finalPositionX -= margin.right;
    if (use.top) _finalPositionY -= margin.top;
    if (use.bottom) _finalPositionY += margin.bottom;
}

}  // namespace engine::ui
