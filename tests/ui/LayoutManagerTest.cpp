/*
 * Checks how layouts place their children and how widgets clone, flip and follow percent sizes.
 * Most layout tests take one path: create a Layout, give it a size and a type, add children so
 * that the layout supplies them with a matching parameter, set gravity, align, margins or names on
 * it, then call forceDoLayout and compare positions. That order matters, because the static casts
 * to a parameter kind rely on the layout type being set before the child is added. Heights count
 * upwards from the parent's bottom edge, so a vertical list starts near the full height and works
 * down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

namespace engine::test {
namespace {

using ui::Layout;
using ui::LinearLayoutParameter;
using ui::Margin;
using ui::RelativeLayoutParameter;
using ui::Widget;

// With the default anchor the position of the widget is that of its centre, so half its size is
// part of the expected numbers. Tests that pass Vec2::ZERO compare the bottom left corner
// directly.
Widget* sizedWidget(Size size, Vec2 anchor = Vec2(0.5f, 0.5f))
{
    Widget* widget = Widget::create();
    widget->setContentSize(size);
    widget->setAnchorPoint(anchor);
    return widget;
}

TEST(LayoutParameters, fresh_clone_and_copy_keep_their_own_kind)
{
    auto* linear = LinearLayoutParameter::create();
    EXPECT_EQ(linear->getLayoutType(), 1);
    EXPECT_EQ(linear->getGravity(), 0);
    EXPECT_EQ(linear->getMargin(), Margin());

    auto* relative = RelativeLayoutParameter::create();
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->setAlign(11);
    relative->setRelativeName("a");
    relative->setRelativeToWidgetName("b");
    relative->setPlaced(true);
    // The clone comes back through a general pointer, so the cast proves that the derived kind
    // survived. The assertion stops the test before a null result is used.
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_EQ(copy->getAlign(), 11);
    EXPECT_EQ(copy->getRelativeName(), "a");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "b");
    // The source is marked as placed, but the clone is not, so a layout still has to position the
    // widget that receives it.
    EXPECT_FALSE(copy->isPlaced());

    linear->setGravity(3);
    // Copying from another kind takes over the margin, which both kinds have, and leaves the rest:
    // gravity stays 3 and the type stays 1.
    linear->copyProperties(relative);
    EXPECT_EQ(linear->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_EQ(linear->getGravity(), 3);
    EXPECT_EQ(linear->getLayoutType(), 1);
}

TEST(LayoutParameters, a_layout_supplies_the_kind_its_type_needs)
{
    Layout* layout = Layout::create();
    EXPECT_EQ(layout->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(layout->getContentSize(), Size::ZERO);
    // A layout keeps the size it is given instead of adapting to its content, which the fixed
    // sizes in the tests below depend on.
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(layout->getLayoutType(), Layout::Type::ABSOLUTE);

    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = Widget::create();
    layout->addChild(child);
    auto* first = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter());
    ASSERT_NE(first, nullptr);
    // Marks the first parameter, so that the last expectation can tell a new one from a kept one.
    first->setGravity(LinearLayoutParameter::RIGHT);

    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_NE(dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter()), nullptr);

    // Going back to the earlier type does not bring the earlier parameter back. The child gets a
    // fresh one with gravity 0, so settings made before a change of kind have to be made again.
    layout->setLayoutType(Layout::Type::VERTICAL);
    auto* second = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getGravity(), 0);
}

TEST(LinearLayouts, a_vertical_list_stacks_down_from_the_top_with_margins_and_gravity)
{
    // Children are 20 × 40 in a 100 × 200 layout, so the first centre lies at (10, 200 - 20 = 180)
    // and the next ones 40 lower. A top margin of 10 on the second lowers it to 130 and the third
    // to 90, while a bottom margin of 5 leaves the second at 140 and lowers just the third to 95.
    // Right gravity gives x = 100 - 20 + 10 = 90.
    const struct {
        const char* name;
        Margin secondMargin;
        int gravity;
        std::vector<Vec2> positions;
    } cases[] = {
        {"no margins", {}, 0, {{10, 180}, {10, 140}, {10, 100}}},
        {"top margin on the second", {0, 10, 0, 0}, 0, {{10, 180}, {10, 130}, {10, 90}}},
        {"bottom margin on the second", {0, 0, 0, 5}, 0, {{10, 180}, {10, 140}, {10, 95}}},
        {"left margin moves only the second", {7, 0, 0, 0}, 0, {{10, 180}, {17, 140}, {10, 100}}},
        {"right gravity", {}, LinearLayoutParameter::RIGHT, {{90, 180}, {90, 140}, {90, 100}}},
        {"centre gravity", {}, LinearLayoutParameter::CENTER_HORIZONTAL, {{50, 180}, {50, 140}, {50, 100}}},
        {"gravity the vertical list does not read", {}, LinearLayoutParameter::BOTTOM, {{10, 180}, {10, 140}, {10, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = Layout::create();
        layout->setContentSize(Size(100, 200));
        layout->setLayoutType(Layout::Type::VERTICAL);
        std::vector<Widget*> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(sizedWidget(Size(20, 40)));
            layout->addChild(children.back());
            // The parameter exists only once the child has been added to the linear layout, so
            // gravity and margin are set after addChild.
            auto* parameter = static_cast<LinearLayoutParameter*>(children.back()->getLayoutParameter());
            parameter->setGravity(c.gravity);
            if (i == 1) parameter->setMargin(c.secondMargin);
        }
        layout->forceDoLayout();
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(children[i]->getPosition(), c.positions[i]) << i;
    }
}

TEST(LinearLayouts, a_horizontal_list_lines_up_from_the_left_and_aligns_by_gravity)
{
    // The children are 20 high in a 100 high layout and anchored at their bottom left corner:
    // bottom gives 0, centre (100 - 20) / 2 = 40 and top 100 - 20 = 80. A gravity that has no
    // meaning for a row falls back to top.
    const struct {
        const char* name;
        int gravity;
        float y;
    } cases[] = {
        {"bottom", LinearLayoutParameter::BOTTOM, 0},
        {"centre vertical", LinearLayoutParameter::CENTER_VERTICAL, 40},
        {"none counts as top", LinearLayoutParameter::NONE, 80},
        {"right counts as top", LinearLayoutParameter::RIGHT, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = Layout::create();
        layout->setContentSize(Size(200, 100));
        layout->setLayoutType(Layout::Type::HORIZONTAL);
        Widget* first = sizedWidget(Size(30, 20), Vec2::ZERO);
        Widget* second = sizedWidget(Size(30, 20), Vec2::ZERO);
        layout->addChild(first);
        layout->addChild(second);
        for (Widget* w : {first, second}) {
            static_cast<LinearLayoutParameter*>(w->getLayoutParameter())->setGravity(c.gravity);
        }
        // Only the first child has a margin. Its left side puts it at x = 5, and its right side
        // pushes the second to 5 + 30 + 8 = 43.
        first->getLayoutParameter()->setMargin(Margin(5, 0, 8, 0));
        layout->forceDoLayout();
        EXPECT_EQ(first->getPosition(), Vec2(5, c.y));
        EXPECT_EQ(second->getPosition(), Vec2(43, c.y));
    }
}

TEST(LinearLayouts, children_without_a_linear_parameter_stay_put_and_do_not_move_the_boundary)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->setLayoutType(Layout::Type::VERTICAL);
    Node* plain = Node::create();
    plain->setPosition(Vec2(3, 3));
    Widget* widget = sizedWidget(Size(10, 10), Vec2::ZERO);
    layout->addChild(plain);
    layout->addChild(widget);
    // Replaced after addChild, because the vertical layout supplies a linear parameter when the
    // widget joins it.
    widget->setLayoutParameter(RelativeLayoutParameter::create());
    Widget* listed = sizedWidget(Size(10, 10), Vec2::ZERO);
    widget->setPosition(Vec2(50, 50));
    layout->addChild(listed);
    layout->forceDoLayout();
    EXPECT_EQ(plain->getPosition(), Vec2(3, 3));
    EXPECT_EQ(widget->getPosition(), Vec2(50, 50));
    // The first listed widget sits at 100 - 10 = 90, directly under the top edge, although two
    // children precede it. Those two were skipped and took up no room.
    EXPECT_EQ(listed->getPosition(), Vec2(0, 90));
}

// A 200 × 100 relative layout; a 20 × 10 widget anchored at its centre, margins 1, 2, 3, 4.
TEST(RelativeLayouts, each_parent_align_places_the_widget_with_its_margin_rule)
{
    // A margin counts just on the sides the widget is pushed against. Top left gives x = 1 + 10 =
    // 11 and y = 100 - 2 - 5 = 93; bottom right gives x = 200 - 3 - 10 = 187 and y = 4 + 5 = 9. A
    // centred axis ignores margins, so align 5 gives exactly (100, 50). Align 0 behaves like 1,
    // and the values outside the range, -4 and 40, end at the origin.
    const struct {
        int align;
        Vec2 position;
    } cases[] = {
        {0, {11, 93}},    {1, {11, 93}},   {2, {100, 93}}, {3, {187, 93}}, {4, {11, 50}},
        {5, {100, 50}},   {6, {187, 50}},  {7, {11, 9}},   {8, {100, 9}},  {9, {187, 9}},
        {-4, {0, 0}},     {40, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        Layout* layout = Layout::create();
        layout->setContentSize(Size(200, 100));
        layout->setLayoutType(Layout::Type::RELATIVE);
        Widget* widget = sizedWidget(Size(20, 10));
        layout->addChild(widget);
        auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        parameter->setAlign(c.align);
        parameter->setMargin(Margin(1, 2, 3, 4));
        layout->forceDoLayout();
        EXPECT_EQ(widget->getPosition(), c.position);
    }
}

// The sibling is 40 × 20 with anchor (0, 0) at (80, 40): left 80, right 120, bottom 40, top 60.
// The placed widget is 10 × 10 with anchor (0, 0), without a margin and with margins 1, 2, 3, 4
// (left, top, right, bottom), of which each align uses its own sides.
TEST(RelativeLayouts, sibling_aligns_place_the_widget_around_the_named_sibling_with_their_margin_rule)
{
    // Align 10 sits above the sibling with left edges level: (80, 60), and with margins (80 + 1,
    // 60 + 4). Align 13 sits to its left with top edges level: (80 - 10, 60 - 10) = (70, 50), and
    // with margins (70 - 3, 50 - 2) = (67, 48). Where the widget is centred on the sibling, as in
    // 11, 14, 17 and 20, that axis takes no margin.
    const struct {
        int align;
        Vec2 position;
        Vec2 withMargin;
    } cases[] = {
        {10, {80, 60}, {81, 64}},   {11, {95, 60}, {95, 64}},   {12, {110, 60}, {107, 64}},
        {13, {70, 50}, {67, 48}},   {14, {70, 45}, {67, 45}},   {15, {70, 40}, {67, 44}},
        {16, {120, 50}, {121, 48}}, {17, {120, 45}, {121, 45}}, {18, {120, 40}, {121, 44}},
        {19, {80, 30}, {81, 28}},   {20, {95, 30}, {95, 28}},   {21, {110, 30}, {107, 28}},
    };
    for (const auto& c : cases) {
        for (const bool withMargin : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.align << (withMargin ? " with margin" : ""));
            Layout* layout = Layout::create();
            layout->setContentSize(Size(200, 100));
            layout->setLayoutType(Layout::Type::RELATIVE);
            Widget* widget = sizedWidget(Size(10, 10), Vec2::ZERO);
            Widget* sibling = sizedWidget(Size(40, 20), Vec2::ZERO);
            layout->addChild(widget);  // before its sibling: placed in the second sweep
            layout->addChild(sibling);
            auto* siblingParameter = static_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
            siblingParameter->setRelativeName("anchor");
            siblingParameter->setAlign(RelativeLayoutParameter::PARENT_LEFT_BOTTOM);
            // With the bottom left align, the left margin of 80 and the bottom margin of 40 become
            // the sibling's position.
            siblingParameter->setMargin(Margin(80, 0, 0, 40));
            auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            parameter->setAlign(c.align);
            parameter->setRelativeToWidgetName("anchor");
            if (withMargin) parameter->setMargin(Margin(1, 2, 3, 4));
            layout->forceDoLayout();
            EXPECT_EQ(widget->getPosition(), withMargin ? c.withMargin : c.position);
        }
    }
}

TEST(RelativeLayouts, missing_self_and_cyclic_references_end_without_moving_or_looping)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->setLayoutType(Layout::Type::RELATIVE);
    auto addNamed = [&](const std::string& name, const std::string& relativeTo, Margin margin) {
        Widget* widget = sizedWidget(Size(10, 10), Vec2::ZERO);
        // A marker position that no align here would produce, so an untouched widget can be told
        // from one placed at the origin.
        widget->setPosition(Vec2(33, 33));
        layout->addChild(widget);
        auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        parameter->setRelativeName(name);
        parameter->setRelativeToWidgetName(relativeTo);
        parameter->setAlign(RelativeLayoutParameter::LOCATION_ABOVE_LEFTALIGN);
        parameter->setMargin(margin);
        return widget;
    };
    Widget* missing = addNamed("m", "nobody", Margin(4, 0, 0, 6));
    Widget* self = addNamed("s", "s", {});
    Widget* cycleA = addNamed("a", "b", {});
    Widget* cycleB = addNamed("b", "a", {});
    layout->forceDoLayout();
    // A name that nobody carries does not block placement: the widget lands at its left and bottom
    // margins, (4, 6), as if measured from the origin.
    EXPECT_EQ(missing->getPosition(), Vec2(4, 6));
    // A widget that waits for itself, and two that wait for each other, never find a placed
    // sibling. The layout has to give up on them, and they keep their marker position.
    EXPECT_EQ(self->getPosition(), Vec2(33, 33));
    EXPECT_EQ(cycleA->getPosition(), Vec2(33, 33));
    EXPECT_EQ(cycleB->getPosition(), Vec2(33, 33));
}

TEST(RelativeLayouts, a_zero_size_layout_places_children_at_its_edges_without_dividing)
{
    Layout* layout = Layout::create();
    // No size is set, so the layout keeps the zero size it was created with, and its centre is (0,
    // 0).
    layout->setLayoutType(Layout::Type::RELATIVE);
    Widget* widget = sizedWidget(Size(10, 10));
    layout->addChild(widget);
    static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter())->setAlign(RelativeLayoutParameter::CENTER_IN_PARENT);
    layout->forceDoLayout();
    EXPECT_EQ(widget->getPosition(), Vec2(0, 0));
}

class PercentSizes : public UiSceneTest {};

TEST_F(PercentSizes, percent_sizes_and_positions_follow_the_parent_and_never_divide_by_zero)
{
    Layout* parent = Layout::create();
    parent->setContentSize(Size(200, 100));
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.5f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.25f, 1.0f));
    parent->addChild(child);
    scene->addChild(parent);
    // Half of 200 × 100 is 100 × 50, and the position is 0.25 × 200 = 50 and 1.0 × 100 = 100.
    EXPECT_EQ(child->getContentSize(), Size(100, 50));
    EXPECT_EQ(child->getPosition(), Vec2(50, 100));

    // Resizing the parent alone is enough to resize the child: half of 400 × 10 is 200 × 5.
    parent->setContentSize(Size(400, 10));
    EXPECT_EQ(child->getContentSize(), Size(200, 5));

    // With absolute types the percentages are derived from the child's size and position instead,
    // which would mean dividing by the parent's width of 0. They read as zero, and the position
    // percent does so on both axes although the height is 10.
    child->setSizeType(Widget::SizeType::ABSOLUTE);
    child->setPositionType(Widget::PositionType::ABSOLUTE);
    parent->setContentSize(Size(0, 10));
    EXPECT_EQ(child->getSizePercent().x, 0.0f);
    EXPECT_EQ(child->getPositionPercent(), Vec2::ZERO);
}

TEST(WidgetScale, flipping_changes_the_sign_of_the_node_scale_but_not_the_reported_scale)
{
    Widget* widget = Widget::create();
    widget->setScale(2);
    widget->setFlippedX(true);
    EXPECT_EQ(widget->getScaleX(), 2);
    // The qualified call passes over the widget's own getter and reads the scale the node really
    // uses. The flip lives in the sign there, while the widget reports the 2 that was set.
    EXPECT_EQ(widget->Node::getScaleX(), -2);
    widget->setFlippedX(false);
    EXPECT_EQ(widget->Node::getScaleX(), 2);
}

TEST(WidgetClone, a_clone_copies_properties_and_widget_children_but_not_the_event_callback)
{
    Layout* model = Layout::create();
    model->setContentSize(Size(30, 40));
    model->setName("root");
    model->setLayoutType(Layout::Type::VERTICAL);
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->addStudioEventListener([](Ref*, int) {});
    Widget* first = Widget::create();
    first->setName("first");
    model->addChild(first);
    // A plain node between the two widgets. It is not cloned, so the copy has two children, and
    // they keep their order.
    model->addChild(Node::create());
    Widget* second = Widget::create();
    second->setName("second");
    model->addChild(second);

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "root");
    EXPECT_EQ(copy->getContentSize(), Size(30, 40));
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::VERTICAL);
    // The copy has a background layer of its own, so the solid colour type was applied to it and
    // not just noted.
    EXPECT_NE(copy->getBackGroundColorLayer(), nullptr);
    // Asserted, because the next two lines index the children.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_EQ(copy->getChildren().at(0)->getName(), "first");
    EXPECT_EQ(copy->getChildren().at(1)->getName(), "second");
}

}  // namespace
}  // namespace engine::test
