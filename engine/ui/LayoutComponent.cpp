/*
 * Computes a node's size and position from its parent's size, treating the horizontal and vertical
 * axes with the same rules. Setters store rules as flags, fractions and margins; the percent value
 * setters also move or resize an owner that has a parent, then rederive the margins from the
 * result. refreshLayout is the reverse path: it reads the stored rules and margins, resolves both
 * extents, then the positions that depend on them, and writes both to the owner. Call it after the
 * parent's size changes, since nothing here watches for that.
 */
#include "ui/LayoutComponent.h"

#include <algorithm>

#include "scene/Node.h"
#include "ui/Helper.h"
#include "ui/PageView.h"

#include <typeinfo>

namespace engine::ui {

namespace {
namespace layout_rules {

/// One axis of the owner's geometry and of the rules applied to it.
struct Axis {
    // refreshLayout fills this struct by position, so the field order must match its two
    // initialiser lists; swapping neighbouring floats or bools would still compile.
    float parent = 0.0f;  // the parent's extent along the axis
    float position = 0.0f;
    float extent = 0.0f;  // the owner's content width or height
    float anchor = 0.0f;
    int edge = 0;  // 0 none, 1 near (left/bottom), 2 far (right/top), 3 both
    float nearMargin = 0.0f;
    float farMargin = 0.0f;
    bool percentPositionOn = false;
    // A fraction of the parent's extent, not a number out of 100: 0.25 in a parent of 800 gives
    // 200.
    float percentPosition = 0.0f;
    bool percentExtentOn = false;
    float percentExtent = 0.0f;
    bool stretch = false;
};

// These values must equal those of HorizontalEdge and VerticalEdge, which refreshLayout casts
// straight to int.
constexpr int kNone = 0;
constexpr int kNear = 1;
constexpr int kFar = 2;
constexpr int kBoth = 3;

/// The new extent along the axis.
float resolveExtent(const Axis& a)
{
    // Stretching between two edges outranks the percent rule. A parent of 800 with margins 50 and
    // 30 gives 720; margins wider than the parent give 0 rather than a negative extent.
    if (a.edge == kBoth && a.stretch) {
        return std::max(0.0f, a.parent - a.nearMargin - a.farMargin);
    }
    // Without both edges, stretch has no pair of margins to fill, so it scales by the stored
    // percent even though its setter switched the percent flag off.
    bool followsParent = a.percentExtentOn || (a.stretch && a.edge != kBoth);
    return followsParent ? a.parent * a.percentExtent : a.extent;
}

/// The new position along the axis, given the new extent.
float resolvePosition(const Axis& a, float extent)
{
    // The position is that of the anchor point, so the part of the extent before the anchor is
    // added to the margin.
    float fromNear = a.nearMargin + a.anchor * extent;
    switch (a.edge) {
    case kNear:
        return fromNear;
    case kFar:
        // Keeps the far side at its margin: parent 800, margin 20, anchor 0.5 and extent 100 give
        // 730, which puts the far side at 780.
        return a.parent - (a.farMargin + (1.0f - a.anchor) * extent);
    case kBoth:
        // With both edges but no stretch the extent is not fitted to the margins, so the owner
        // keeps its proportional place, using the fraction that the edge setter recorded.
        return a.stretch ? fromNear : a.parent * a.percentPosition;
    default:  // kNone
        if (a.stretch) {
            return fromNear;
        }
        return a.percentPositionOn ? a.parent * a.percentPosition : a.position;
    }
}

}  // namespace layout_rules
}  // namespace

LayoutComponent* LayoutComponent::create() { return createAutoreleased<LayoutComponent>(); }

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    if (node == nullptr) {
        return nullptr;
    }
    // Reusing the component found under the name keeps the rules already set on the node, so
    // repeated calls are harmless.
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(kName))) {
        return existing;
    }
    LayoutComponent* component = create();
    if (component == nullptr || !node->addComponent(component)) {
        return nullptr;
    }
    return component;
}

LayoutComponent::~LayoutComponent() = default;

bool LayoutComponent::init()
{
    // bindLayoutComponent looks the component up by this name, so it has to be set before the
    // component is attached.
    setName(kName);
    return true;
}

// A non-null result also proves that _owner is set, which is why callers use _owner without a
// check of its own.
Node* LayoutComponent::parentOfOwner() const { return _owner ? _owner->getParent() : nullptr; }

// ---- flags -------------------------------------------------------------------------------------

void LayoutComponent::setPositionPercentXEnabled(bool enabled)
{
    _percentXEnabled = enabled;
    if (enabled) {
        // Written directly rather than through setHorizontalEdge, which would overwrite _percentX
        // with the owner's current ratio.
        _horizontalEdge = HorizontalEdge::None;
    }
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled)
{
    _percentYEnabled = enabled;
    if (enabled) {
        _verticalEdge = VerticalEdge::None;
    }
}

void LayoutComponent::setPercentWidthEnabled(bool enabled)
{
    _percentWidthEnabled = enabled;
    if (enabled) {
        _stretchWidth = false;
    }
}

void LayoutComponent::setPercentHeightEnabled(bool enabled)
{
    _percentHeightEnabled = enabled;
    if (enabled) {
        _stretchHeight = false;
    }
}

void LayoutComponent::setStretchWidthEnabled(bool enabled)
{
    _stretchWidth = enabled;
    if (enabled) {
        _percentWidthEnabled = false;
    }
}

void LayoutComponent::setStretchHeightEnabled(bool enabled)
{
    _stretchHeight = enabled;
    if (enabled) {
        _percentHeightEnabled = false;
    }
}

void LayoutComponent::setUsingPercentContentSize(bool enabled)
{
    // If stretch is still on with both edges, resolveExtent goes on using the margins and ignores
    // these flags.
    _percentWidthEnabled = enabled;
    _percentHeightEnabled = enabled;
}

// ---- values ------------------------------------------------------------------------------------

void LayoutComponent::setPositionPercentX(float percent)
{
    // Stored even without a parent, so a later refreshLayout can apply it; the immediate move
    // below happens whether or not the percent flag is on.
    _percentX = percent;
    if (Node* parent = parentOfOwner()) {
        _owner->setPositionX(parent->getContentSize().width * percent);
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPositionPercentY(float percent)
{
    _percentY = percent;
    if (Node* parent = parentOfOwner()) {
        _owner->setPositionY(parent->getContentSize().height * percent);
        refreshVerticalMargin();
    }
}

void LayoutComponent::setPercentWidth(float percent)
{
    _percentWidth = percent;
    if (Node* parent = parentOfOwner()) {
        // Works on a copy of the whole size so that the height survives the width change.
        Size size = _owner->getContentSize();
        size.width = parent->getContentSize().width * percent;
        _owner->setContentSize(size);
        // The new width shifts both sides around the anchor, so the old margins no longer describe
        // the owner.
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPercentHeight(float percent)
{
    _percentHeight = percent;
    if (Node* parent = parentOfOwner()) {
        Size size = _owner->getContentSize();
        size.height = parent->getContentSize().height * percent;
        _owner->setContentSize(size);
        refreshVerticalMargin();
    }
}

void LayoutComponent::setPercentContentSize(const Vec2& percent)
{
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

// ---- edges and margins -------------------------------------------------------------------------

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge)
{
    _horizontalEdge = edge;
    if (edge != HorizontalEdge::None) {
        _percentXEnabled = false;
    }
    Node* parent = parentOfOwner();
    if (parent == nullptr) {
        return;
    }
    float width = parent->getContentSize().width;
    if (width != 0.0f) {
        // Records where the owner stands now, so choosing an edge doesn't move it: x 200 in a
        // width of 800 stores 0.25.
        _percentX = _owner->getPosition().x / width;
    } else {
        _percentX = 0.0f;
        // Still true only when the edge is None, since any other edge cleared it above.
        if (_percentXEnabled) {
            _owner->setPosition(Vec2(0.0f, _owner->getPosition().y));
        }
    }
    refreshHorizontalMargin();
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge)
{
    _verticalEdge = edge;
    if (edge != VerticalEdge::None) {
        _percentYEnabled = false;
    }
    Node* parent = parentOfOwner();
    if (parent == nullptr) {
        return;
    }
    float height = parent->getContentSize().height;
    if (height != 0.0f) {
        _percentY = _owner->getPosition().y / height;
    } else {
        _percentY = 0.0f;
        if (_percentYEnabled) {
            _owner->setPosition(Vec2(_owner->getPosition().x, 0.0f));
        }
    }
    refreshVerticalMargin();
}

void LayoutComponent::refreshHorizontalMargin()
{
    Node* parent = parentOfOwner();
    if (parent == nullptr) {
        return;
    }
    float x = _owner->getPosition().x;
    float ax = _owner->getAnchorPoint().x;
    float w = _owner->getContentSize().width;
    // The inverse of resolvePosition: in a parent 800 wide, x 400, anchor 0.5 and width 200 give
    // margins of 300 on both sides. Margins turn negative when the owner sticks out of its parent.
    _leftMargin = x - ax * w;
    _rightMargin = parent->getContentSize().width - (x + (1.0f - ax) * w);
}

void LayoutComponent::refreshVerticalMargin()
{
    Node* parent = parentOfOwner();
    if (parent == nullptr) {
        return;
    }
    float y = _owner->getPosition().y;
    float ay = _owner->getAnchorPoint().y;
    float h = _owner->getContentSize().height;
    _bottomMargin = y - ay * h;
    _topMargin = parent->getContentSize().height - (y + (1.0f - ay) * h);
}

// ---- refresh -----------------------------------------------------------------------------------

void LayoutComponent::refreshLayout()
{
    using layout_rules::Axis;
    Node* parent = parentOfOwner();
    if (!_active || parent == nullptr) {
        return;
    }
    const Size& parentSize = parent->getContentSize();
    const Vec2& position = _owner->getPosition();
    const Size& size = _owner->getContentSize();
    const Vec2& anchor = _owner->getAnchorPoint();

    // Near means left here and bottom below; far means right and top. The values are copied into
    // each Axis, so the writes to the owner further down cannot disturb the calculation.
    Axis horizontal{parentSize.width, position.x, size.width, anchor.x, static_cast<int>(_horizontalEdge),
                    _leftMargin, _rightMargin, _percentXEnabled, _percentX, _percentWidthEnabled,
                    _percentWidth, _stretchWidth};
    Axis vertical{parentSize.height, position.y, size.height, anchor.y, static_cast<int>(_verticalEdge),
                  _bottomMargin, _topMargin, _percentYEnabled, _percentY, _percentHeightEnabled,
                  _percentHeight, _stretchHeight};

    // Extents come first because a position measured from a margin depends on the new extent.
    float width = layout_rules::resolveExtent(horizontal);
    float height = layout_rules::resolveExtent(vertical);
    float x = layout_rules::resolvePosition(horizontal, width);
    float y = layout_rules::resolvePosition(vertical, height);

    _owner->setPosition(Vec2(x, y));
    _owner->setContentSize(Size(width, height));
    // A page view lays its pages out itself first; then each page's own children follow.
    if (typeid(*_owner) == typeid(PageView)) {
        // The test matches the exact type, which makes the static_cast valid; a class derived from
        // PageView takes the general path below.
        auto* pageView = static_cast<PageView*>(_owner);
        pageView->forceDoLayout();
        for (Layout* page : pageView->getPages()) Helper::doLayout(page);
        return;
    }
    Helper::doLayout(_owner);
}

}  // namespace engine::ui
