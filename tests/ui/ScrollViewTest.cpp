// Scroll view and its bars driven by scripted touches and the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScrollTestSupport.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewBar.h"

namespace engine::test {
namespace {

using ui::Layout;
using ui::ListView;
using ui::ScrollView;
using ui::ScrollViewBar;
using ui::Widget;
using EventType = ScrollView::EventType;

// The fixture stores events as plain numbers, so the expected lists are written with these
// converted values.
constexpr int kScrolling = int(EventType::SCROLLING);
constexpr int kToBottom = int(EventType::SCROLL_TO_BOTTOM);
constexpr int kToTop = int(EventType::SCROLL_TO_TOP);
constexpr int kBounceBottom = int(EventType::BOUNCE_BOTTOM);
constexpr int kMoved = int(EventType::CONTAINER_MOVED);
// Drags are measured through the camera's unprojection of the finger, good to about 1 %.
constexpr float kDragTolerance = 0.15f;

/// Records the older listener's calls.
class SelectorRecorder : public Ref {
public:
    // A scrolling event, code 4, becomes the entry "selector 4", so one list can show the order
    // among several kinds of listener.
    void onEvent(Ref* /*sender*/, int code) { codes->push_back("selector " + std::to_string(code)); }
    // Borrowed from the test, and it has to be set before the first event arrives because
    // `onEvent` writes through it.
    std::vector<std::string>* codes = nullptr;
};

// A 40 × 40 vertical view at (10, 10): the finger scrolls it anywhere in 10..50.
class ScrollViewTest : public ScrollSceneTest {
protected:
    // The container is sized before the listener is attached, so what that sizing reports is not
    // recorded.
    ScrollView* addView(Size container)
    {
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(40, 40));
        view->setPosition(Vec2(10, 10));
        view->setInnerContainerSize(container);
        view->addEventListener([this](Ref*, EventType type) {
            // A move is reported on top of the scrolling event it belongs to; leaving it out keeps
            // the expected lists to the events that tell something about edges.
            if (type != EventType::CONTAINER_MOVED) {
                events.push_back(int(type));
            }
        });
        scene->addChild(view);
        frame();
        return view;
    }

    /// A touchable widget covering the whole 40 × 400 container of `view`.
    Widget* addTouchableContent(ScrollView* view)
    {
        Widget* child = Widget::create();
        child->setContentSize(Size(40, 400));
        // With the anchor at the lower left corner the widget lies exactly over the container, so
        // a touch inside the view lands on it first.
        child->setAnchorPoint(Vec2::ZERO);
        child->setTouchEnabled(true);
        view->addChild(child);
        frame();
        return child;
    }

    // Runs from 40 minus the container's height, at the top, up to 0 at the bottom. A container of
    // 400 starts at -360, and a finger moving up raises the value.
    static float containerY(ScrollView* view) { return view->getInnerContainerPosition().y; }

    std::vector<int> events;
};

TEST_F(ScrollViewTest, the_container_is_top_aligned_and_never_smaller_than_the_view)
{
    // Each side is raised to at least the view's 40. Top alignment then gives y = 40 - height: 40
    // - 100 = -60 for the tall one and 0 where the height was raised to 40. A wider container
    // still starts at x = 0.
    const struct {
        const char* name;
        Size requested;
        Size expected;
        Vec2 position;
    } cases[] = {
        {"taller", {40, 100}, {40, 100}, {0, -60}},
        {"smaller", {10, 10}, {40, 40}, {0, 0}},
        {"wider only", {90, 20}, {90, 40}, {0, 0}},
        {"zero", {0, 0}, {40, 40}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addView(c.requested);
        EXPECT_EQ(view->getInnerContainerSize(), c.expected);
        EXPECT_EQ(view->getInnerContainerPosition(), c.position);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, drags_follow_the_finger_and_stop_at_the_edges_or_bounce_beyond_them)
{
    // Container 40 × 60 starts at y = -20; the finger pushes it up 3 points a frame, 12 times.
    const struct {
        const char* name;
        bool bounce;
        float afterDrag;
        std::vector<int> events;
    } cases[] = {
        {"bounce off: stops exactly on the bottom edge and says so once", false, 0.0f,
         {kScrolling, kScrolling, kScrolling, kScrolling, kScrolling, kScrolling, kScrolling, kToBottom}},
        // Seven full steps reach y = 1, beyond the edge; the last five go at half speed.
        {"bounce on: half speed beyond the edge", true, 8.5f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addView(Size(40, 60));
        view->setBounceEnabled(c.bounce);
        // Drops what the previous case and the set-up left behind, so the exact comparison sees
        // this drag alone.
        events.clear();
        // The finger runs from 12 to 48 and so stays inside the view; it is held there so that the
        // position can be measured before any spring back.
        drag({30, 12}, {0, 3}, 12, false);
        EXPECT_NEAR(containerY(view), c.afterDrag, kDragTolerance);
        // An empty list in the table means the order is not spelled out: it is enough that the
        // bounce at the bottom was reported.
        if (!c.events.empty()) {
            EXPECT_EQ(events, c.events);
        } else {
            EXPECT_NE(std::find(events.begin(), events.end(), kBounceBottom), events.end());
        }
        touchEnd(30, 48);
        // 70 frames are about 1.17 s. Both cases end on the bottom edge, one by springing back
        // from 8.5, the other because it never left it.
        frames(70);  // past the one-second spring back
        EXPECT_NEAR(containerY(view), 0.0f, 1e-3f);
        EXPECT_FALSE(view->isAutoScrolling());
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, a_drag_that_leaves_the_view_stops_scrolling)
{
    ScrollView* view = addView(Size(40, 400));
    touchBegin(30, 40);
    frame();
    touchMove(30, 45);
    // The container follows the finger's 5 points: -360 + 5.
    EXPECT_NEAR(containerY(view), -355.0f, kDragTolerance);
    touchMove(30, 55);  // outside: the step from 45 to 55 does not count
    // The view ends at y = 50, so this move is outside as well and the container must stay where
    // it was.
    touchMove(30, 60);
    EXPECT_NEAR(containerY(view), -355.0f, kDragTolerance);
    touchEnd(30, 60);
}

TEST_F(ScrollViewTest, a_release_glides_on_with_the_measured_speed_on_the_engine_clock)
{
    // Five steps of 2 points: one a frame glides, one every three frames (0.25 s) does not.
    const struct {
        const char* name;
        int framesPerStep;
        bool glides;
    } cases[] = {{"quick flick", 1, true}, {"slow drag", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addView(Size(40, 400));
        touchBegin(30, 12);
        for (int i = 1; i <= 5; ++i) {
            // The clock has to advance before each move, because the speed is measured from the
            // time between moves.
            frames(c.framesPerStep);
            touchMove(30, 12 + 2.0f * float(i));
        }
        touchEnd(30, 22);
        EXPECT_NEAR(containerY(view), -350.0f, kDragTolerance);
        EXPECT_EQ(view->isAutoScrolling(), c.glides);
        // Sampled after about 0.17 s to show that the container is already moving and does not
        // simply jump to its end.
        frames(10);
        const float early = containerY(view);
        frames(200);
        EXPECT_FALSE(view->isAutoScrolling());
        if (c.glides) {
            // 8 points over about 67 ms: about 120 points a second, of which 0.7 s' worth is covered.
            EXPECT_GT(early, -350.0f);
            // 0.7 x 120 = 84 points, so the glide rests near -266, far from the edge at 0 that
            // would cut it short. The wider tolerance leaves room for the roughly 1 % error of the
            // drag, which the speed multiplies.
            EXPECT_NEAR(containerY(view), -350.0f + 0.7f * 120.0f, 2.5f);
        } else {
            EXPECT_NEAR(containerY(view), -350.0f, kDragTolerance);
        }
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, a_container_grown_during_a_glide_glides_on_from_where_it_lies)
{
    // A flick up, then 100 points more content below while the list glides on (a longer list
    // loaded meanwhile): the top stays where it is and the glide goes on from there.
    ScrollView* view = addView(Size(40, 400));
    // Three quick steps take the container from -360 to -351 and release it with enough speed to
    // glide.
    drag({30, 12}, {0, 3}, 3);
    frames(2);
    ASSERT_TRUE(view->isAutoScrolling());
    view->setInnerContainerSize(Size(40, 500));
    const float grown = containerY(view);
    frame();
    EXPECT_GT(containerY(view), grown);
    // Keeping the top in place lowers y by the 100 points of growth. A glide still counting from
    // its old start would jump back by about that much in a single frame, which the limit of 10
    // catches.
    EXPECT_LT(containerY(view), grown + 10.0f);
}

TEST_F(ScrollViewTest, a_glide_without_bounce_stops_exactly_at_the_edge)
{
    ScrollView* view = addView(Size(40, 60));
    touchBegin(30, 12);
    for (int i = 1; i <= 5; ++i) {
        frame();
        touchMove(30, 12 + 3.0f * float(i));
    }
    touchEnd(30, 27);
    // Five steps of 3 points: -20 + 15 = -5, so only 5 points are left for a glide that would
    // carry it much further.
    EXPECT_NEAR(containerY(view), -5.0f, kDragTolerance);
    frames(200);
    // Compared without the drag tolerance: the edge itself sets the final position, not the speed
    // that was measured.
    EXPECT_FLOAT_EQ(containerY(view), 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, jumps_place_the_container_by_edge_corner_and_percentage)
{
    // Container 100 × 140 in a 40 × 40 view: x from -60 to 0, y from -100 to 0.
    const struct {
        const char* name;
        ScrollView::Direction direction;
        std::function<void(ScrollView*)> jump;
        Vec2 expected;
    } cases[] = {
        {"bottom", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToBottom(); }, {0, 0}},
        {"top", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToTop(); }, {0, -100}},
        {"right", ScrollView::Direction::HORIZONTAL, [](ScrollView* v) { v->jumpToRight(); }, {-60, -100}},
        {"vertical 0 % is the top", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(0); }, {0, -100}},
        {"vertical 25 %", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(25); }, {0, -75}},
        {"vertical 100 % is the bottom", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(100); }, {0, 0}},
        {"horizontal 50 %", ScrollView::Direction::HORIZONTAL, [](ScrollView* v) { v->jumpToPercentHorizontal(50); }, {-30, -100}},
        {"both 50 %, 50 %", ScrollView::Direction::BOTH, [](ScrollView* v) { v->jumpToPercentBoth({50, 50}); }, {-30, -50}},
        {"both ignored when vertical", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToPercentBoth({50, 50}); }, {0, -100}},
        {"bottom right", ScrollView::Direction::BOTH, [](ScrollView* v) { v->jumpToBottomRight(); }, {-60, 0}},
        {"bottom right ignored when vertical", ScrollView::Direction::VERTICAL, [](ScrollView* v) { v->jumpToBottomRight(); }, {0, -100}},
        {"top left ignored when horizontal", ScrollView::Direction::HORIZONTAL, [](ScrollView* v) { v->jumpToTopLeft(); }, {0, -100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, as the expected values assume a start at the top left.
        ScrollView* view = addView(Size(100, 140));
        view->setDirection(c.direction);
        c.jump(view);
        EXPECT_EQ(view->getInnerContainerPosition(), c.expected);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, animated_scrolls_to_a_percentage_glide_over_their_time)
{
    // Container 100 × 140 in a 40 × 40 view scrolling both ways, at (0, -100) to begin with.
    const struct {
        const char* name;
        std::function<void(ScrollView*)> start;
        Vec2 halfWay, end;
    } cases[] = {
        {"vertical 50 %, linear", [](ScrollView* v) { v->scrollToPercentVertical(50, 0.5f, false); }, {0, -75}, {0, -50}},
        // Eased out: 1 - 0.5^5 of the way after half the time.
        {"horizontal 100 %, eased", [](ScrollView* v) { v->scrollToPercentHorizontal(100, 0.5f, true); },
         {-60 * 0.96875f, -100}, {-60, -100}},
        {"both (50 %, 100 %), linear", [](ScrollView* v) { v->scrollToPercentBoth({50, 100}, 0.5f, false); },
         {-15, -50}, {-30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addView(Size(100, 140));
        view->setDirection(ScrollView::Direction::BOTH);
        c.start(view);
        // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s each scroll takes.
        frames(15);
        EXPECT_NEAR(view->getInnerContainerPosition().x, c.halfWay.x, 0.05f);
        EXPECT_NEAR(view->getInnerContainerPosition().y, c.halfWay.y, 0.05f);
        // 31 frames in all, one more than the scroll needs, so rounding in the clock cannot leave
        // it unfinished. The end position is then compared exactly.
        frames(16);
        EXPECT_FALSE(view->isAutoScrolling());
        EXPECT_EQ(view->getInnerContainerPosition(), c.end);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, a_callback_may_remove_the_view_that_moves_its_container)
{
    // The two ways differ in when the callback runs: the jump moves the container within the call
    // itself, the glide during a later frame. The view must get through its own move in both
    // although it has just lost its parent.
    const struct {
        const char* name;
        std::function<void(ScrollView*)> move;
    } cases[] = {
        {"a glide", [](ScrollView* v) { v->scrollToPercentVertical(50, 0.5f, false); }},
        {"a jump", [](ScrollView* v) { v->jumpToBottom(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addView(Size(40, 140));
        view->addEventListener([](Ref* sender, EventType type) {
            if (type == EventType::CONTAINER_MOVED) {
                static_cast<ScrollView*>(sender)->removeFromParent();
            }
        });
        // Taken before the move, since a jump removes the view before `c.move` returns.
        const std::size_t before = scene->getChildrenCount();
        c.move(view);
        frames(2);
        EXPECT_EQ(scene->getChildrenCount(), before - 1);
    }
}

TEST_F(ScrollViewTest, every_listener_hears_each_event_with_the_same_code_except_container_moved)
{
    ScrollView* view = addView(Size(40, 60));
    std::vector<std::string> heard;
    SelectorRecorder recorder;
    recorder.codes = &heard;
    view->addEventListenerScrollView(&recorder, static_cast<ScrollView::EventSelector>(&SelectorRecorder::onEvent));
    view->addEventListener([&heard](Ref*, EventType type) { heard.push_back("callback " + std::to_string(int(type))); });
    view->addStudioEventListener([&heard](Ref*, int code) { heard.push_back("studio " + std::to_string(code)); });
    // Lifts the container from -20 to 0, so a single call produces a move, a scrolling event and
    // the arrival at the bottom.
    view->scrollChildren(0, 20);
    // For each event the order is selector, callback, studio. The older selector has no entry for
    // the move, so the first group has only two lines.
    const std::vector<std::string> expected = {
        "callback 9", "studio 9",  // the move itself
        "selector 4", "callback 4", "studio 4",  // scrolling
        "selector 1", "callback 1", "studio 1",  // reached the bottom
    };
    EXPECT_EQ(heard, expected);
    // Pins the numbers behind the names, since the selector and studio listeners receive nothing
    // but the number.
    EXPECT_EQ(kMoved, 9);
    EXPECT_EQ(kToTop, 0);
}

TEST_F(ScrollViewTest, a_child_keeps_its_press_until_the_finger_travels_seven_points_along_the_scroll)
{
    ScrollView* view = addView(Size(40, 400));
    Widget* child = addTouchableContent(view);
    touchBegin(30, 20);
    EXPECT_TRUE(child->isHighlighted());
    // Successive moves of one touch that begins at y = 20. At 26 the child still holds its press.
    // At 30 the view takes over, but only the step from 26 to 30 counts: -360 + 4 = -356. The next
    // 5 points are followed in full, to -351.
    const struct {
        const char* name;
        Vec2 finger;
        bool highlighted;
        float containerY;
    } steps[] = {
        {"across the scroll: does not count", {45, 20}, true, -360},
        {"6 points along", {45, 26}, true, -360},
        {"past 7/160 inch", {45, 30}, false, -356},
        {"then the view follows", {45, 35}, false, -351},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        touchMove(s.finger.x, s.finger.y);
        EXPECT_EQ(child->isHighlighted(), s.highlighted);
        EXPECT_NEAR(containerY(view), s.containerY, kDragTolerance);
    }
    touchEnd(45, 35);
    EXPECT_FALSE(view->isTouchIntercepting());
}

TEST_F(ScrollViewTest, once_the_view_takes_over_a_childs_touch_it_keeps_it_to_the_end)
{
    // The finger scrolls the list 10 points, then comes back to 2 points from where it began.
    ScrollView* view = addView(Size(40, 400));
    Widget* child = addTouchableContent(view);
    int clicks = 0;
    child->addClickEventListener([&](Ref*) { ++clicks; });
    touchBegin(30, 20);
    touchMove(30, 30);
    // One move of 10 points passes the limit at once, and the whole step is applied: -360 + 10.
    EXPECT_NEAR(containerY(view), -350.0f, kDragTolerance);
    touchMove(30, 22);
    // 8 points back lead to -358. The finger is then within the limit again, yet the view goes on
    // following it and the child stays without its press.
    EXPECT_NEAR(containerY(view), -358.0f, kDragTolerance);
    EXPECT_FALSE(child->isHighlighted());
    touchEnd(30, 22);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, a_child_taken_out_while_pressed_leaves_the_next_drag_to_the_view)
{
    // The child's touch never ends where the view can hear it: the list is rebuilt under the
    // finger. The next drag on the view itself still scrolls it.
    for (bool dragged : {false, true}) {
        SCOPED_TRACE(dragged ? "taken out after the view took over the drag" : "taken out while pressed");
        ScrollView* view = addView(Size(40, 400));
        addTouchableContent(view);
        touchBegin(30, 20);
        if (dragged) {
            touchMove(30, 30);
        }
        view->removeAllChildren();
        touchEnd(30, 30);
        frames(90);  // any glide has ended
        // The first touch may have moved the container, so the second drag is measured as a
        // difference: five steps of 2 points are 10 wherever it starts.
        const float before = containerY(view);
        drag({30, 15}, {0, 2}, 5);
        EXPECT_NEAR(containerY(view) - before, 10.0f, kDragTolerance);
        EXPECT_FALSE(view->isTouchIntercepting());
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, a_touch_cancelled_on_a_child_mid_drag_ends_the_drag_of_the_view)
{
    // The finger, down on a child, pulls the top of the container 10 points down past the edge;
    // then the system takes the touch away (a call comes in).
    ScrollView* view = addView(Size(40, 400));
    // Without bounce the container would stop at -360, and there would be nothing to spring back
    // from.
    view->setBounceEnabled(true);
    addTouchableContent(view);
    ScrollViewBar* bar = view->getVerticalScrollBar();
    touchBegin(30, 45);
    frame();
    touchMove(30, 35);
    // Shows that the container really lies beyond its top position before the touch is taken away;
    // otherwise the check after it would prove nothing.
    EXPECT_LT(containerY(view), -360.0f);
    touchCancel(30, 35);
    EXPECT_FALSE(view->isTouchIntercepting());
    // 80 frames are about 1.33 s, which covers one second of spring back and the 0.2 s fade of the
    // bar.
    frames(80);  // past the one-second spring back and the bar's fade after it
    EXPECT_NEAR(containerY(view), -360.0f, 1e-3f);
    EXPECT_FALSE(view->isAutoScrolling());
    // The bar stays visible as long as a touch holds it, so an opacity of 0 also shows that the
    // cancelled drag was really closed.
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
}

TEST_F(ScrollViewTest, a_touch_goes_to_the_child_drawn_on_top_even_before_the_next_frame)
{
    // Two touchable bands over the whole view; the one drawn on top must take the press, also
    // when the press comes before the frame that sorts the container's children.
    ScrollView* view = addView(Size(40, 400));
    std::string pressed;
    // The name is captured by value and `pressed` by reference, so each band reports itself into
    // the same string whenever a press begins on it.
    auto band = [&](const char* name, Color3B colour) {
        Layout* layout = Layout::create();
        layout->setContentSize(Size(40, 400));
        layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(colour);
        layout->setTouchEnabled(true);
        layout->addTouchEventListener([&pressed, name](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) pressed = name;
        });
        return layout;
    };
    Layout* green = band("green", Color3B(0, 255, 0));
    Layout* red = band("red", Color3B(255, 0, 0));
    auto press = [&] {
        // Cleared first, so a touch that no band takes gives an empty name and not the previous
        // answer.
        pressed.clear();
        touchBegin(30, 20);
        touchEnd(30, 20);
        return pressed;
    };
    // The steps build on each other. Green is on top with z 2 although red is added later with z
    // 1; red then rises to 3; green set to the same 3 comes out on top, since between equals the
    // one placed last is drawn last.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* top;
        Rgba colour;
    } steps[] = {
        {"added above a later sibling", [&] { view->addChild(green, 2); view->addChild(red, 1); },
         "green", kGreen},
        {"raised over its sibling", [&] { red->setLocalZOrder(3); }, "red", kRed},
        {"raised back to the same z as its sibling", [&] { green->setLocalZOrder(3); }, "green", kGreen},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // Pressed once before any frame and once after one. The pixel read in between ties the
        // answer to what is really drawn on top.
        EXPECT_EQ(press(), s.top);
        frame();
        EXPECT_EQ(readPixel(30, 20), s.colour);
        EXPECT_EQ(press(), s.top);
    }
}

TEST_F(ScrollViewTest, name_searches_find_the_children_a_lookup_finds)
{
    // scene ─ holder ─ view ─ (container) ─ row ─ item; the view's own lookup finds "row".
    ScrollView* view = ScrollView::create();
    Node* holder = Node::create();
    scene->addChild(holder, 0, "holder");
    holder->addChild(view, 0, "list");
    Node* row = Node::create();
    view->addChild(row, 0, "row");
    row->addChild(Node::create(), 0, "item");
    // Confirms the lookup by name first, because the searches below have to agree with it.
    ASSERT_EQ(view->getChildByName("row"), row);

    // The inner container must not show up as a level of its own: "row" matches directly under the
    // view and "list/row" from the holder. The "//" form searches at any depth, and a name may be
    // a pattern, as in "r.w".
    const struct {
        Node* from;
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {view, "row", {"row"}},
        {view, "row/item", {"item"}},
        {view, "//item", {"item"}},
        {scene, "//item", {"item"}},
        {scene, "//r.w", {"row"}},
        {holder, "list/row", {"row"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> found;
        c.from->enumerateChildren(c.pattern, [&](Node* node) {
            found.push_back(node->getName());
            // False lets the search go on, so a node reached by two routes would appear twice in
            // `found` and fail the comparison.
            return false;
        });
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(ScrollViewTest, directions_get_their_bars)
{
    const struct {
        ScrollView::Direction direction;
        bool vertical, horizontal;
    } cases[] = {
        {ScrollView::Direction::NONE, true, true},
        {ScrollView::Direction::VERTICAL, true, false},
        {ScrollView::Direction::HORIZONTAL, false, true},
        {ScrollView::Direction::BOTH, true, true},
    };
    // One view passes through all directions, so each change has to remove the bars that no longer
    // apply as well as create those now needed.
    ScrollView* view = addView(Size(40, 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.direction));
        view->setDirection(c.direction);
        EXPECT_EQ(view->getVerticalScrollBar() != nullptr, c.vertical);
        EXPECT_EQ(view->getHorizontalScrollBar() != nullptr, c.horizontal);
    }
    view->setScrollBarEnabled(false);
    EXPECT_EQ(view->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
    // With the bars gone, the width has to be answered without them, as 0.
    EXPECT_EQ(view->getScrollBarWidth(), 0.0f);
}

TEST_F(ScrollViewTest, the_bar_shows_while_scrolling_and_fades_out_after_release)
{
    ScrollView* view = addView(Size(40, 400));
    ScrollViewBar* bar = view->getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // 20 frames are about 0.33 s, longer than the 0.2 s fade.
    frames(20);  // sizing the container showed the bar: let it fade
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
    bar->setOpacity(200);  // configured only: the hidden bar stays hidden
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
    touchBegin(30, 20);
    touchMove(30, 22);
    // The bar comes back with the configured 200, not with full opacity, and does so at once,
    // without a frame in between.
    EXPECT_EQ(bar->getDisplayedOpacity(), 200);
    frames(30);  // held down: no fading
    EXPECT_EQ(bar->getDisplayedOpacity(), 200);
    touchEnd(30, 22);
    // After 6 frames, 0.1 s, half of the 200 is left. 7 more make about 0.217 s, so the fade has
    // ended.
    const struct {
        int frames;
        int opacity;
    } fade[] = {{6, 100}, {7, 0}};  // linear over 0.2 s
    for (const auto& step : fade) {
        frames(step.frames);
        EXPECT_NEAR(bar->getDisplayedOpacity(), step.opacity, 4);
    }
    // Switching the hiding off has to bring back a bar that has already faded, and the frames
    // after it show that it stays.
    view->setScrollBarAutoHideEnabled(false);
    EXPECT_EQ(bar->getDisplayedOpacity(), 200);
    frames(30);
    EXPECT_EQ(bar->getDisplayedOpacity(), 200);
}

TEST_F(ScrollViewTest, the_bar_length_and_place_follow_the_visible_share_and_stay_on_the_track)
{
    // A 100-point view with 20-point margins: a 60-point track.
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 300));
    ScrollViewBar* bar = view->getVerticalScrollBar();
    // The upper cap sits at the end of the bar, so its y inside the bar can be read as the bar's
    // length.
    const Node* upperCap = bar->getProtectedChildren().at(0);
    // Length is 60 x 100 / 300 = 20, which leaves 40 points of play above the lower margin of 20:
    // bottom 20, half way 40, top 60. Pulled beyond an edge, the container counts as 500, so the
    // length is 60 x 100 / 500 = 12 and the highest place 20 + 48 = 68.
    const struct {
        const char* name;
        float containerY;
        Vec2 outOfBoundary;
        float length, track;
    } cases[] = {
        {"at the top", -200, {}, 20, 60},
        {"at the bottom", 0, {}, 20, 20},
        {"half way", -100, {}, 20, 40},
        // 10 points beyond counts as 200 more container.
        {"pulled beyond the bottom", 10, {0, -10}, 12, 20},
        {"pulled beyond the top", -210, {0, 10}, 12, 68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container is placed by hand and the bar told directly, so the result depends on the
        // bar's arithmetic and not on any drag or glide.
        view->getInnerContainer()->setPosition(Vec2(0, c.containerY));
        bar->onScrolled(c.outOfBoundary);
        EXPECT_NEAR(upperCap->getPositionY(), c.length, 1e-4);
        EXPECT_NEAR(bar->getPositionY(), c.track, 1e-4);
        // The view's width less the right margin: 100 - 20.
        EXPECT_FLOAT_EQ(bar->getPositionX(), 80);
    }
    bar->setWidth(6);
    EXPECT_FLOAT_EQ(view->getScrollBarWidth(), 6);
}

TEST_F(ScrollViewTest, empty_views_and_instant_scrolls_never_divide_by_zero)
{
    ScrollView* view = addView(Size(0, 0));
    // View and container both become zero, so the visible share and the percentage range would
    // each be zero divided by zero if taken literally.
    view->setContentSize(Size::ZERO);
    view->setInnerContainerSize(Size::ZERO);
    view->setDirection(ScrollView::Direction::BOTH);
    view->jumpToPercentBoth({50, 50});
    view->scrollChildren(3, 3);
    // A duration of zero is the other risky divisor: the elapsed share of the scroll cannot be
    // computed from it.
    view->startAutoScroll(Vec2(5, 5), 0.0f, true);
    frames(2);
    for (const Node* node : {static_cast<const Node*>(view->getInnerContainer()),
                             static_cast<const Node*>(view->getVerticalScrollBar()),
                             static_cast<const Node*>(view->getHorizontalScrollBar())}) {
        // NaN and infinity spread silently through later positions, so each coordinate is tested
        // for being finite rather than for a certain value.
        EXPECT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()));
    }
    // The bar's length also goes into the scale of its parts, which the positions of the bars
    // alone would not show.
    for (const Node* part : view->getVerticalScrollBar()->getProtectedChildren()) {
        EXPECT_TRUE(std::isfinite(part->getScaleY()) && std::isfinite(part->getPositionY()));
    }
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, children_go_into_the_inner_container_and_clones_keep_the_scroll_state)
{
    ScrollView* view = addView(Size(40, 100));
    Widget* child = Widget::create();
    child->setTag(5);
    child->setName("item");
    view->addChild(child);
    // The real parent is the container, yet the lookups, the count and the removal are made on the
    // view and have to reach through to it.
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByTag(5), child);
    EXPECT_EQ(view->getChildByName("item"), child);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->setBounceEnabled(true);
    view->setDirection(ScrollView::Direction::BOTH);
    view->jumpToBottom();
    // Scroll settings are changed from their start values before the copy is made, so a clone that
    // merely fell back to defaults would be noticed.
    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "ScrollView");
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_EQ(copy->getInnerContainerSize(), Size(40, 100));
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, the_scrolled_content_is_clipped_to_the_view)
{
    // A red container with a green band at its bottom 20 points.
    ScrollView* view = addView(Size(40, 100));
    // A bar 20 points from the right edge would lie at x = 50 - 20 = 30, the very column whose
    // pixels are read below.
    view->setScrollBarEnabled(false);
    view->getInnerContainer()->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    view->getInnerContainer()->setBackGroundColor(Color3B(255, 0, 0));
    Layout* band = Layout::create();
    band->setContentSize(Size(40, 20));
    band->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    band->setBackGroundColor(Color3B(0, 255, 0));
    view->addChild(band);
    // At the top the container spans y = -50 to 50 in the scene and the band lies below the view.
    // At the bottom the container spans 10 to 110 and the band 10 to 30, so the pixel at 15 turns
    // green while the one at 45 stays red.
    const struct {
        const char* name;
        std::function<void()> act;
        Rgba nearBottom;
    } steps[] = {
        {"top shown", [] {}, kRed},
        {"scrolled to the bottom", [view] { view->jumpToBottom(); }, kGreen},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        frame();
        EXPECT_EQ(readPixel(30, 15), s.nearBottom);
        EXPECT_EQ(readPixel(30, 45), kRed);
        // Outside the view the container (100 tall) would reach: nothing is drawn.
        EXPECT_EQ(readPixel(30, 55), kClear);
        // The container reaches below the view only while the top is shown, and above it only at
        // the bottom, so each of these two points is put to the test by one of the steps.
        EXPECT_EQ(readPixel(30, 5), kClear);
        EXPECT_EQ(readPixel(55, 30), kClear);
    }
}

// A failed create hands a container a null child: it is refused, as a plain node refuses it.
TEST_F(ScrollViewTest, containers_refuse_a_null_child_in_every_form_of_add)
{
    // Holds functions rather than ready objects, so each container is created only when its turn
    // comes. All three fit behind `Layout*`, and the calls below go through that type.
    const std::vector<std::pair<const char*, std::function<Layout*()>>> containers = {
        {"layout", [] { return Layout::create(); }},
        {"scroll view", [] { return ScrollView::create(); }},
        {"list view", [] { return ListView::create(); }}};
    for (const auto& [what, create] : containers) {
        SCOPED_TRACE(what);
        Layout* container = create();
        scene->addChild(container);
        container->addChild(nullptr);
        container->addChild(nullptr, 3);
        container->addChild(nullptr, 3, 7);
        container->addChild(nullptr, 3, std::string("row"));
        // A frame is run as well, since a null that had slipped in might only do harm when the
        // children are laid out or drawn.
        frame();
        EXPECT_EQ(container->getChildrenCount(), 0u);
        // The list view keeps its items in a list of its own, so a child count of 0 alone would
        // not show that the null was refused there too.
        if (auto* list = dynamic_cast<ListView*>(container)) EXPECT_TRUE(list->getItems().empty());
    }
}

}  // namespace
}  // namespace engine::test

