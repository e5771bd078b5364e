/*
 * Simulated finger touches drive a small widget in a test scene, and the tests compare the words
 * that its listeners and look callbacks leave behind. The fixture places the widget, gives it a
 * touch and a click listener that append to one shared list, and draws a frame, so that a test
 * starts with a widget ready to be touched. The touch tests then change the widget, its parents or
 * its listeners, send a touch from begin to end or cancel, and read the list. Tests that run
 * several cases on the same widget empty the list of events before each touch, because words left
 * from one case would be counted in the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "scene/Camera.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace engine::test {
namespace {

using ui::Widget;
using TouchType = Widget::TouchEventType;

/// A widget that records its looks and callbacks as words.
class RecordingWidget : public Widget {
public:
    static RecordingWidget* create() { return createAutoreleased<RecordingWidget>(); }

    // Holds one word per look callback in the order they came. The overrides do not call the base
    // class, so this list is their whole effect.
    std::vector<std::string> looks;

protected:
    void onPressStateChangedToNormal() override { looks.push_back("normal"); }
    void onPressStateChangedToPressed() override { looks.push_back("pressed"); }
    void onPressStateChangedToDisabled() override { looks.push_back("disabled"); }
};

/// A container that records what its descendants hand up.
class InterceptingWidget : public Widget {
public:
    static InterceptingWidget* create() { return createAutoreleased<InterceptingWidget>(); }

    struct Seen {
        TouchType type;
        Widget* sender;
        bool hadCamera;
    };
    // Entries stand in order of arrival, so the index of an entry is also the index of the phase
    // within a single touch.
    std::vector<Seen> seen;

    // The camera is sampled during the call because it is gone again once the touch is over.
    // Forwarding to the base class keeps the container's ordinary handling in place while it
    // records.
    void interceptTouchEvent(TouchType type, Widget* sender, Touch* touch) override
    {
        seen.push_back({type, sender, getHitCamera() != nullptr});
        Widget::interceptTouchEvent(type, sender, touch);
    }
};

// The enumerator's number is the index, so this relies on began, moved, ended and canceled being 0
// to 3 in that order. A reordered or extended enum needs the same change here.
const char* nameOf(TouchType type)
{
    static const char* const kNames[] = {"began", "moved", "ended", "canceled"};
    return kNames[int(type)];
}

class WidgetTouch : public UiSceneTest {
protected:
    void SetUp() override
    {
        UiSceneTest::SetUp();
        widget = RecordingWidget::create();
        widget->setContentSize(Size(20, 20));
        // The anchor is in the middle, so half of the size lies on each side: 32 - 10 = 22 and 32
        // + 10 = 42.
        widget->setPosition(Vec2(32, 32));  // covers 22..42 on both axes
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([this](Ref*, TouchType type) { events.push_back(nameOf(type)); });
        widget->addClickEventListener([this](Ref*) { events.push_back("click"); });
        scene->addChild(widget);
        drawFrame();
        // Look changes caused by the setup itself are dropped, so a test sees just those that
        // follow.
        widget->looks.clear();
    }

    RecordingWidget* widget = nullptr;
    std::vector<std::string> events;
};

TEST_F(WidgetTouch, a_new_widget_is_centred_enabled_bright_and_takes_no_touches)
{
    Widget* plain = Widget::create();
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(plain->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_TRUE(plain->isBright());
    EXPECT_EQ(plain->getBrightStyle(), Widget::BrightStyle::NORMAL);
    EXPECT_FALSE(plain->isTouchEnabled());
    EXPECT_FALSE(plain->isSwallowTouches());
    // Switching off what is already off and switching on twice must both be harmless: swallowing
    // comes on with touch handling and is not toggled by the repeated call.
    plain->setTouchEnabled(false);
    plain->setTouchEnabled(true);
    plain->setTouchEnabled(true);
    EXPECT_TRUE(plain->isSwallowTouches());
}

TEST_F(WidgetTouch, click_or_cancel_follows_where_the_finger_was_at_its_last_move)
{
    const struct {
        const char* name;
        std::vector<Vec2> path;  // began, moves..., ended at the last point
        std::vector<std::string> events;
        std::vector<std::string> looks;
    } cases[] = {
        {"still", {{30, 30}, {30, 30}}, {"began", "ended", "click"}, {"pressed", "normal"}},
        {"leaves", {{30, 30}, {60, 60}, {60, 60}}, {"began", "moved", "canceled"}, {"pressed", "normal"}},
        {"returns", {{30, 30}, {60, 60}, {35, 35}, {35, 35}},
         {"began", "moved", "moved", "ended", "click"}, {"pressed", "normal", "pressed", "normal"}},
        {"starts outside", {{10, 10}, {30, 30}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        widget->looks.clear();
        touchBegin(c.path.front().x, c.path.front().y);
        // The first and last points belong to begin and end, so only the points between them
        // become moves. The two-point path "still" sends no move at all, while "returns" with four
        // points sends two, at (60, 60) and (35, 35).
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) touchMove(c.path[i].x, c.path[i].y);
        touchEnd(c.path.back().x, c.path.back().y);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(widget->looks, c.looks);
    }
}

TEST_F(WidgetTouch, a_cancelled_touch_turns_the_highlight_off_and_reports_canceled)
{
    touchBegin(30, 30);
    EXPECT_TRUE(widget->isHighlighted());
    touchCancel(30, 30);
    EXPECT_FALSE(widget->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"began", "canceled"}));
}

// A widget that is not bright has no pressed or normal look to switch between, so begin, move and
// end are each expected to record "disabled" once.
TEST_F(WidgetTouch, a_widget_that_is_not_bright_shows_its_disabled_look_on_every_phase)
{
    widget->setBright(false);
    // Cleared after setBright, so that a look recorded by that call is not counted among the three
    // phases.
    widget->looks.clear();
    touchBegin(30, 30);
    touchMove(31, 31);
    touchEnd(31, 31);
    EXPECT_EQ(widget->looks, (std::vector<std::string>{"disabled", "disabled", "disabled"}));
}

TEST_F(WidgetTouch, hit_tests_follow_the_transforms_of_the_widget_and_its_parents)
{
    Node* holder = Node::create();
    scene->addChild(holder);
    // The extra reference keeps the widget alive between leaving one parent and joining the next,
    // when no parent holds it. The release below hands sole ownership to the new parent.
    widget->retain();
    widget->removeFromParent();
    holder->addChild(widget);
    widget->release();
    // Worked bounds: moving the parent by -20 puts the widget over 2..22 in x, so 30 misses and 13
    // hits. Halving the parent gives 11..21 on both axes, so 20 hits and 22 misses. Turned by 45
    // degrees, the tips reach 10 * 1.414 = 14.1 from the centre, so y = 45 is inside the tip at
    // 46.1, while (41, 41) lies 12.7 from the centre along a side's normal, beyond the 10 allowed.
    const struct {
        const char* name;
        Vec2 holderPosition;
        float holderScale;
        float widgetRotation;
        Vec2 touch;
        bool claimed;
    } cases[] = {
        {"plain inside", {0, 0}, 1, 0, {41, 41}, true},
        {"plain outside", {0, 0}, 1, 0, {44, 32}, false},
        {"parent moved away", {-20, 0}, 1, 0, {30, 30}, false},
        {"parent moved onto the finger", {-20, 0}, 1, 0, {13, 30}, true},
        {"parent halves it", {0, 0}, 0.5f, 0, {20, 20}, true},
        {"parent halves it, finger past the edge", {0, 0}, 0.5f, 0, {22, 16}, false},
        {"rotated corner outside", {0, 0}, 1, 45, {41, 41}, false},
        {"rotated tip inside", {0, 0}, 1, 45, {32, 45}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holder->setPosition(c.holderPosition);
        holder->setScale(c.holderScale);
        widget->setRotation(c.widgetRotation);
        // Drawn after the transforms change and before the touch, so that the touch meets the new
        // placement.
        drawFrame();
        events.clear();
        touchBegin(c.touch.x, c.touch.y);
        touchEnd(c.touch.x, c.touch.y);
        // A claimed touch leaves at least "began", so an empty list means that the widget refused
        // it.
        EXPECT_EQ(!events.empty(), c.claimed);
    }
}

TEST_F(WidgetTouch, a_widget_flattened_by_its_scale_takes_touches_only_where_it_shows)
{
    // Placed over 0..20 on both axes, so a point mapped forward instead of back lands inside.
    widget->setPosition(Vec2(10, 10));
    // A zero scale in x or y has no inverse to map the finger back with, and the widget must then
    // refuse. Mapping forward would be wrong: with no width, (50, 15) becomes (10, 15), which is
    // inside 0..20. The sliver is 20 * 0.01 = 0.2 wide, covering 9.9..10.1, so x = 10 hits and x =
    // 11 misses. A zero scale in z alone leaves the visible area intact and must not cause a
    // refusal.
    const struct {
        const char* name;
        Vec3 scale;
        Vec2 touch;
        bool claimed;
    } cases[] = {
        {"shrunk to nothing, finger far away", {0, 0, 0}, {50, 50}, false},
        {"shrunk to nothing, finger where it stood", {0, 0, 0}, {10, 10}, false},
        {"no width, finger beside its line", {0, 1, 1}, {50, 15}, false},
        {"no width, finger on its line", {0, 1, 1}, {10, 15}, false},
        {"no height, finger above its line", {1, 0, 1}, {15, 50}, false},
        {"a sliver, finger on it", {0.01f, 1, 1}, {10, 15}, true},
        {"a sliver, finger beside it", {0.01f, 1, 1}, {11, 15}, false},
        {"flat in depth only, finger on it", {1, 1, 0}, {5, 15}, true},
        {"flat in depth only, finger beside it", {1, 1, 0}, {25, 15}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget->setScaleX(c.scale.x);
        widget->setScaleY(c.scale.y);
        widget->setScaleZ(c.scale.z);
        drawFrame();
        events.clear();
        touchBegin(c.touch.x, c.touch.y);
        touchEnd(c.touch.x, c.touch.y);
        EXPECT_EQ(!events.empty(), c.claimed);
    }
}

TEST_F(WidgetTouch, disabled_or_hidden_ancestors_and_clipping_parents_refuse_the_touch)
{
    ui::Layout* outer = ui::Layout::create();
    outer->setContentSize(Size(64, 64));
    ui::Layout* inner = ui::Layout::create();
    inner->setContentSize(Size(64, 64));
    // A plain node between the two layouts makes the checks on ancestors pass through a parent
    // that is not a widget.
    Node* middle = Node::create();
    scene->addChild(outer);
    outer->addChild(middle);
    middle->addChild(inner);
    widget->retain();
    widget->removeFromParent();
    inner->addChild(widget);
    widget->release();

    const struct {
        const char* name;
        bool outerEnabled;
        bool middleVisible;
        Size clip;  // inner layout clipping rectangle from (0, 0); zero means no clipping
        Vec2 touch;
        bool claimed;
    } cases[] = {
        {"all open", true, true, {}, {24, 24}, true},
        {"enclosing widget two levels up disabled", false, true, {}, {24, 24}, false},
        {"plain node above hidden", true, false, {}, {24, 24}, false},
        {"inside the clipping rectangle", true, true, {30, 30}, {24, 24}, true},
        {"on the widget but outside the clipping rectangle", true, true, {30, 30}, {36, 36}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outer->setEnabled(c.outerEnabled);
        middle->setVisible(c.middleVisible);
        inner->setClippingEnabled(c.clip.width > 0);
        // The size changes only for the clipping cases. Both touch points lie on the widget's
        // 22..42, but 24 is inside the 30 wide rectangle and 36 is outside.
        if (c.clip.width > 0) inner->setContentSize(c.clip);
        drawFrame();
        events.clear();
        touchBegin(c.touch.x, c.touch.y);
        touchEnd(c.touch.x, c.touch.y);
        EXPECT_EQ(!events.empty(), c.claimed);
    }
}

// The state is changed between begin and release without a frame being drawn, so the release
// itself has to notice it. What counts is the state at that moment: a widget disabled and enabled
// again in between is still clicked.
TEST_F(WidgetTouch, a_widget_that_stops_taking_touches_while_pressed_is_not_clicked_on_release)
{
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize(Size(64, 64));
    scene->addChild(panel);
    widget->retain();
    widget->removeFromParent();
    panel->addChild(widget);
    widget->release();
    drawFrame();
    const struct {
        const char* name;
        std::function<void(bool)> set;  // false while the finger is down, true to restore
        bool restoredBeforeRelease;
        std::vector<std::string> events;
    } cases[] = {
        {"disabled", [&](bool on) { widget->setEnabled(on); }, false, {"began", "canceled"}},
        {"hidden", [&](bool on) { widget->setVisible(on); }, false, {"began", "canceled"}},
        {"its panel disabled", [&](bool on) { panel->setEnabled(on); }, false, {"began", "canceled"}},
        {"its panel hidden", [&](bool on) { panel->setVisible(on); }, false, {"began", "canceled"}},
        {"disabled and enabled again", [&](bool on) { widget->setEnabled(on); }, true, {"began", "ended", "click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        touchBegin(30, 30);
        c.set(false);
        if (c.restoredBeforeRelease) c.set(true);
        touchEnd(30, 30);
        // Puts the widget or panel back for the next case; after a case that restored it before
        // the release this changes nothing.
        c.set(true);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(widget->isHighlighted());
    }
}

TEST_F(WidgetTouch, the_topmost_widget_swallows_the_touch_unless_it_refuses_it)
{
    RecordingWidget* top = RecordingWidget::create();
    top->setContentSize(Size(10, 10));
    top->setPosition(Vec2(30, 30));
    top->setTouchEnabled(true);
    std::vector<std::string> topEvents;
    top->addTouchEventListener([&](Ref*, TouchType type) { topEvents.push_back(nameOf(type)); });
    // The higher order puts this widget above the fixture's. It covers 25..35, so the tap at 30
    // lies on both.
    scene->addChild(top, 1);
    drawFrame();

    tap({30, 30}, {30, 30});
    EXPECT_EQ(topEvents, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(events.empty());

    topEvents.clear();
    // A disabled widget on top must let the touch through to the one below, rather than swallow it
    // and report nothing.
    top->setEnabled(false);
    tap({30, 30}, {30, 30});
    EXPECT_TRUE(topEvents.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended", "click"}));
}

TEST_F(WidgetTouch, enclosing_widgets_see_every_phase_with_the_hit_camera_lent_for_the_call)
{
    InterceptingWidget* container = InterceptingWidget::create();
    container->setContentSize(Size(64, 64));
    // With the anchor at its corner the container starts at the scene's origin, so the widget
    // keeps its place at 22..42 after moving into it.
    container->setAnchorPoint(Vec2::ZERO);
    scene->addChild(container);
    widget->retain();
    widget->removeFromParent();
    container->addChild(widget);
    widget->release();
    drawFrame();

    tap({30, 30}, {31, 31});
    ASSERT_EQ(container->seen.size(), 3u);
    const TouchType expected[] = {TouchType::BEGAN, TouchType::MOVED, TouchType::ENDED};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(container->seen[i].type, expected[i]);
        EXPECT_EQ(container->seen[i].sender, widget);
        EXPECT_TRUE(container->seen[i].hadCamera);
    }
    // The camera is lent for the length of each call only, so none may remain on the container
    // after the touch.
    EXPECT_EQ(container->getHitCamera(), nullptr);

    container->seen.clear();
    widget->setPropagateTouchEvents(false);
    tap({30, 30}, {31, 31});
    EXPECT_TRUE(container->seen.empty());
}

// Removal drops the parent's reference while the widget is still running its own callback, so the
// touch code has to keep it alive until the callback returns. The test does not use the widget
// after the tap, and draws a frame to show that the scene works without it.
TEST_F(WidgetTouch, a_callback_may_remove_the_widget_it_belongs_to)
{
    widget->addClickEventListener([this](Ref* sender) {
        events.push_back("click");
        static_cast<Widget*>(sender)->removeFromParent();
    });
    const std::size_t before = scene->getChildrenCount();
    tap({30, 30}, {30, 30});
    EXPECT_EQ(events.back(), "click");
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    drawFrame();
}


TEST_F(WidgetTouch, a_callback_may_replace_itself_and_still_use_what_it_captured)
{
    // A name long enough to live on the heap with the callback that captures it.
    const std::string reward = "the gold chest from the end of the first island";
    const struct {
        const char* name;
        std::function<void()> install;
    } cases[] = {
        {"touch listener",
         [&] {
             widget->addTouchEventListener([this, reward](Ref*, TouchType type) {
                 if (type != TouchType::ENDED) return;
                 // Replacing the listener drops the stored callback that is running at this
                 // moment. The next line still reads the captured text, so the captures must
                 // survive until the call returns.
                 widget->addTouchEventListener(nullptr);
                 events.push_back(reward);
             });
         }},
        {"click listener",
         [&] {
             widget->addClickEventListener([this, reward](Ref*) {
                 widget->addClickEventListener(nullptr);
                 events.push_back(reward);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both listeners are removed first, so neither the fixture's words nor the previous case's
        // callback can add to the list.
        widget->addTouchEventListener(nullptr);
        widget->addClickEventListener(nullptr);
        events.clear();
        c.install();
        tap({30, 30}, {30, 30});
        // The second tap shows that the listener is gone: had it stayed, the text would be
        // recorded twice.
        tap({30, 30}, {30, 30});
        EXPECT_EQ(events, std::vector<std::string>{reward}) << "once, then disarmed";
    }
}

}  // namespace
}  // namespace engine::test
