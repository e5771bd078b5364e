/*
 * Checks how a node's position and size follow its parent by percent, stretch and edge rules. The
 * rules are stored on a component bound to the node; refreshLayout applies them to that node, and
 * doLayout applies them to the children of the node it is given. The margins of an edge rule come
 * from where the child stood under the parent's earlier size, so the tests place the child first,
 * then set the rule, and only then resize the parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/Node.h"
#include "ui/Helper.h"
#include "ui/LayoutComponent.h"
#include "ui/Widget.h"

namespace engine::test {
namespace {

using ui::LayoutComponent;
using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

/// A parent of a given size with one child carrying a layout component.
struct Tree {
    Node* parent = Node::create();
    Node* child = Node::create();
    LayoutComponent* layout = nullptr;

    Tree(Size parentSize, Vec2 position, Size size, Vec2 anchor)
    {
        parent->setContentSize(parentSize);
        parent->addChild(child);
        child->setAnchorPoint(anchor);
        child->setPosition(position);
        child->setContentSize(size);
        // Bound last, when the child already has its parent, anchor, position and size for the
        // rules to start from.
        layout = LayoutComponent::bindLayoutComponent(child);
    }
};

TEST(LayoutComponent, follows_the_parent_by_percent_stretch_and_edge_rules)
{
    // Each case: a child placed in a 500 × 400 parent and configured there; the parent then
    // becomes 600 × 200 and its children are refreshed.
    const struct {
        const char* name;
        Vec2 anchor;
        Vec2 startPosition;
        Size startSize;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*configure)(LayoutComponent*);
        // The values expected in the 600 × 200 parent. The right edge case gives 600 - 20 - 100 =
        // 480, and the top edge case, anchored at its top, gives 200 - 30 = 170. Both edges
        // without stretch keep the share 100 / 500, which is 120 of 600.
        Vec2 position;
        Size size;
    } cases[] = {
        {"right edge keeps a right margin of 20", {0, 0}, {380, 50}, {100, 30},
         [](LayoutComponent* l) { l->setHorizontalEdge(HEdge::Right); }, {480, 50}, {100, 30}},
        {"left edge keeps a left margin of 10", {0.5f, 0}, {60, 50}, {100, 30},
         [](LayoutComponent* l) { l->setHorizontalEdge(HEdge::Left); }, {60, 50}, {100, 30}},
        {"top edge keeps a top margin of 30", {0, 1}, {20, 370}, {100, 30},
         [](LayoutComponent* l) { l->setVerticalEdge(VEdge::Top); }, {20, 170}, {100, 30}},
        {"both edges with stretch keep margins of 10", {0.5f, 0.5f}, {250, 200}, {480, 380},
         [](LayoutComponent* l) {
             // The centred child spans 10 to 490 across and 10 to 390 upwards, so each margin is
             // 10. In the new parent that leaves 600 - 20 = 580 by 200 - 20 = 180, with the centre
             // at (300, 100).
             l->setHorizontalEdge(HEdge::Both);
             l->setVerticalEdge(VEdge::Both);
             l->setStretchWidthEnabled(true);
             l->setStretchHeightEnabled(true);
         },
         {300, 100}, {580, 180}},
        {"both edges without stretch keep the share of the width", {0, 0}, {100, 50}, {100, 30},
         [](LayoutComponent* l) { l->setHorizontalEdge(HEdge::Both); }, {120, 50}, {100, 30}},
        {"left edge with stretch takes its share of the width", {0, 0}, {10, 50}, {100, 30},
         [](LayoutComponent* l) {
             // With only the left edge held, the width comes from the percent: half of 600 is 300,
             // while x stays at the margin of 10.
             l->setHorizontalEdge(HEdge::Left);
             l->setPercentWidth(0.5f);
             l->setStretchWidthEnabled(true);
         },
         {10, 50}, {300, 30}},
        {"percent position and size scale with the parent", {0, 0}, {100, 50}, {100, 30},
         [](LayoutComponent* l) {
             // The position becomes 0.5 × 600 = 300 and 0.25 × 200 = 50, and the size 0.1 × 600 =
             // 60 and 0.5 × 200 = 100. The starting position and size no longer matter.
             l->setPositionPercentXEnabled(true);
             l->setPositionPercentYEnabled(true);
             l->setPositionPercentX(0.5f);
             l->setPositionPercentY(0.25f);
             l->setUsingPercentContentSize(true);
             l->setPercentContentSize(Vec2(0.1f, 0.5f));
         },
         {300, 50}, {60, 100}},
        {"no rule leaves the child alone", {0, 0}, {100, 50}, {100, 30}, [](LayoutComponent*) {},
         {100, 50}, {100, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(Size(500, 400), c.startPosition, c.startSize, c.anchor);
        c.configure(tree.layout);
        // Applied once at 500 × 400, so the resize below starts from a child that already obeys
        // its rule.
        tree.layout->refreshLayout();
        tree.parent->setContentSize(Size(600, 200));
        // The child is refreshed through its parent here, although the parent carries no component
        // of its own.
        ui::Helper::doLayout(tree.parent);
        EXPECT_FLOAT_EQ(tree.child->getPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(tree.child->getPosition().y, c.position.y);
        EXPECT_FLOAT_EQ(tree.child->getContentSize().width, c.size.width);
        EXPECT_FLOAT_EQ(tree.child->getContentSize().height, c.size.height);
    }
}

TEST(LayoutComponent, degenerate_parents_never_divide_by_zero_or_grow_negative)
{
    // The child leaves a margin of 5 on each side. In a parent 3 wide the stretched width would be
    // 3 - 10 = -7, which is held at 0, and the left margin of 5 is kept.
    Tree narrow(Size(100, 100), Vec2(5, 0), Size(90, 10), Vec2(0, 0));
    narrow.layout->setHorizontalEdge(HEdge::Both);
    narrow.layout->setStretchWidthEnabled(true);
    narrow.parent->setContentSize(Size(3, 100));  // narrower than the two margins
    narrow.layout->refreshLayout();
    EXPECT_FLOAT_EQ(narrow.child->getContentSize().width, 0.0f);
    EXPECT_FLOAT_EQ(narrow.child->getPosition().x, 5.0f);

    // With a parent of size zero a share cannot be worked out by dividing, so the percent is
    // expected to read 0.
    Tree flat(Size(0, 0), Vec2(40, 30), Size(10, 10), Vec2(0, 0));
    flat.layout->setHorizontalEdge(HEdge::Left);  // percent x off: the child stays
    EXPECT_FLOAT_EQ(flat.layout->getPositionPercentX(), 0.0f);
    EXPECT_FLOAT_EQ(flat.child->getPosition().x, 40.0f);
    flat.layout->setPositionPercentYEnabled(true);
    flat.layout->setVerticalEdge(VEdge::None);  // percent y on: the child moves to the edge
    EXPECT_FLOAT_EQ(flat.layout->getPositionPercentY(), 0.0f);
    EXPECT_FLOAT_EQ(flat.child->getPosition().y, 0.0f);
}

TEST(LayoutComponent, percent_and_stretch_flags_exclude_each_other)
{
    // This component is bound to no node, so the switches have to work without an owner.
    LayoutComponent* layout = LayoutComponent::create();
    layout->setPercentWidthEnabled(true);
    // Percent and stretch both decide the width, so the one switched on last turns the other off.
    layout->setStretchWidthEnabled(true);
    EXPECT_FALSE(layout->isPercentWidthEnabled());
    layout->setPercentWidthEnabled(true);
    EXPECT_FALSE(layout->isStretchWidthEnabled());
    layout->setStretchHeightEnabled(true);
    layout->setUsingPercentContentSize(true);
    EXPECT_TRUE(layout->isStretchHeightEnabled()) << "the size switch leaves stretching alone";
    layout->setHorizontalEdge(HEdge::Right);
    // An edge rule and a percent both decide x, so switching the percent on clears the edge.
    layout->setPositionPercentXEnabled(true);
    EXPECT_EQ(layout->getHorizontalEdge(), HEdge::None);
}

TEST(LayoutComponent, a_node_without_parent_is_left_alone)
{
    Node* orphan = Node::create();
    orphan->setPosition(Vec2(7, 8));
    orphan->setContentSize(Size(9, 10));
    LayoutComponent* layout = LayoutComponent::bindLayoutComponent(orphan);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(orphan), layout) << "binding twice reuses it";
    // Percent position, edges and stretch are all set on purpose, since each of them needs a
    // parent's size. With no parent the node must keep the position and size it was given.
    layout->setPositionPercentXEnabled(true);
    layout->setPositionPercentX(0.5f);
    layout->setPercentContentSize(Vec2(2, 2));
    layout->setHorizontalEdge(HEdge::Both);
    layout->setStretchWidthEnabled(true);
    layout->refreshLayout();
    EXPECT_EQ(orphan->getPosition(), Vec2(7, 8));
    EXPECT_EQ(orphan->getContentSize().width, 9.0f);
    EXPECT_EQ(orphan->getContentSize().height, 10.0f);
}

TEST(LayoutComponent, refresh_flows_down_only_through_nodes_that_carry_a_component)
{
    Tree top(Size(200, 200), Vec2(0, 0), Size(100, 100), Vec2(0, 0));
    // Half of the parent's later width of 400 makes the child 200 wide.
    top.layout->setUsingPercentContentSize(true);
    top.layout->setPercentContentSize(Vec2(0.5f, 0.5f));

    Node* grandchild = Node::create();
    top.child->addChild(grandchild);
    LayoutComponent* inner = LayoutComponent::bindLayoutComponent(grandchild);
    inner->setStretchWidthEnabled(true);
    // The grandchild takes the full width of the child. It reaches 200 only if the child is
    // resized before the refresh goes on to it; from the child's old width it would get 100.
    inner->setPercentWidth(1.0f);

    Node* plain = Node::create();  // no component: the descent stops here
    top.parent->addChild(plain);
    Node* belowPlain = Node::create();
    plain->addChild(belowPlain);
    LayoutComponent::bindLayoutComponent(belowPlain)->setStretchWidthEnabled(true);
    // A refresh that reached this node would apply its stretch rule against the size of `plain`,
    // so a width still at 33 shows that it was passed over.
    belowPlain->setContentSize(Size(33, 33));

    top.parent->setContentSize(Size(400, 400));
    ui::Helper::doLayout(top.parent);
    EXPECT_FLOAT_EQ(top.child->getContentSize().width, 200.0f);
    EXPECT_FLOAT_EQ(grandchild->getContentSize().width, 200.0f);
    EXPECT_FLOAT_EQ(belowPlain->getContentSize().width, 33.0f);
}

TEST(LayoutComponent, widgets_in_component_mode_route_their_percents_through_it)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    ui::Widget* widget = ui::Widget::create();
    parent->addChild(widget);
    // Switched on before the percents are set, so that they go to the component. They take effect
    // at once, without a doLayout: the position is (0.5 × 200, 0.25 × 100) and the size 0.25 × 200
    // by 0.5 × 100.
    widget->setLayoutComponentEnabled(true);
    widget->setPositionPercent(Vec2(0.5f, 0.25f));
    widget->setSizePercent(Vec2(0.25f, 0.5f));
    EXPECT_EQ(widget->getPosition(), Vec2(100, 25));
    EXPECT_EQ(widget->getContentSize().width, 50.0f);
    EXPECT_EQ(widget->getContentSize().height, 50.0f);
    EXPECT_EQ(widget->getPositionPercent(), Vec2(0.5f, 0.25f));

    LayoutComponent* component = widget->getOrCreateLayoutComponent();
    ASSERT_NE(component, nullptr);
    // The widget has one position type for both axes, while the component has a flag for each, so
    // both flags must be on.
    widget->setPositionType(ui::Widget::PositionType::PERCENT);
    EXPECT_TRUE(component->isPositionPercentXEnabled() && component->isPositionPercentYEnabled());
    widget->setSizeType(ui::Widget::SizeType::ABSOLUTE);
    EXPECT_FALSE(component->isUsingPercentContentSize());
    // Going to absolute and back must not lose the stored percents. The checks below need them:
    // 0.25 × 400 and 0.5 × 200 both give a size of 100, and the position becomes (200, 50).
    widget->setSizeType(ui::Widget::SizeType::PERCENT);
    parent->setContentSize(Size(400, 200));
    ui::Helper::doLayout(parent);
    EXPECT_EQ(widget->getPosition(), Vec2(200, 50));
    EXPECT_EQ(widget->getContentSize().width, 100.0f);
    EXPECT_EQ(widget->getContentSize().height, 100.0f);
}

}  // namespace
}  // namespace engine::test
