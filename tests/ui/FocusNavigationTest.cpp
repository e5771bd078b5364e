/*
 * Moves focus between widgets by direction and checks which widget the search returns, which one
 * holds the focus afterwards and which events are sent. A search both finds the next widget and
 * focuses it, so the returned widget is compared with the current one. The focus is global, so a
 * move first hands it to its starting widget, and teardown gives it up. The cases use a vertical
 * layout, disabled and removed children, and a list nested in a row. A separate test creates
 * widgets by their registered class names.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "base/ObjectFactory.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerFocus.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/UiModule.h"

namespace engine::test {
namespace {

using ui::Layout;
using ui::Widget;
using Direction = Widget::FocusDirection;

// A vertical layout of three 10 × 10 widgets stacked from the top of a 20 × 60 layout.
class FocusNavigation : public UiSceneTest {
protected:
    void SetUp() override
    {
        UiSceneTest::SetUp();
        layout = Layout::create();
        layout->setContentSize(Size(20, 60));
        layout->setLayoutType(Layout::Type::VERTICAL);
        for (int i = 0; i < 3; ++i) {
            Widget* widget = Widget::create();
            widget->setContentSize(Size(10, 10));
            layout->addChild(widget);
            items.push_back(widget);
        }
        scene->addChild(layout);
        // A frame is drawn before the test body, so that any arranging of children done while
        // drawing is over before the first search.
        drawFrame();
    }

    void TearDown() override
    {
        // Nothing keeps the focused widget alive past the test.
        Widget* focused = Widget::getCurrentFocusedWidget();
        // The first argument loses the focus and the second gains it, so null leaves no widget
        // focused. This comes before the base teardown, while the widget still exists.
        if (focused) focused->dispatchFocusEvent(focused, nullptr);
        UiSceneTest::TearDown();
    }

    /// Focuses `widget` and moves focus by `direction`; returns the widget the search gave.
    Widget* move(Widget* from, Direction direction)
    {
        // The current holder is named as the loser, so focus left over from an earlier case is
        // taken away before the search begins.
        from->dispatchFocusEvent(Widget::getCurrentFocusedWidget(), from);
        return layout->findNextFocusedWidget(direction, from);
    }

    Layout* layout = nullptr;
    std::vector<Widget*> items;
};

TEST_F(FocusNavigation, up_and_down_move_between_children_and_stop_or_wrap_at_the_ends)
{
    // The numbers `from` and `to` are indexes into items. Without looping an end gives back the
    // same item, while with it down from 2 leads to 0 and up from 0 leads to 2.
    const struct {
        const char* name;
        int from;
        Direction direction;
        bool loop;
        int to;
    } cases[] = {
        {"down from the middle", 1, Direction::DOWN, false, 2},
        {"up from the middle", 1, Direction::UP, false, 0},
        {"down from the last without loop", 2, Direction::DOWN, false, 2},
        {"up from the first without loop", 0, Direction::UP, false, 0},
        {"down from the last with loop", 2, Direction::DOWN, true, 0},
        {"up from the first with loop", 0, Direction::UP, true, 2},
        {"sideways leaves focus where it is", 1, Direction::LEFT, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout->setLoopFocus(c.loop);
        Widget* next = move(items[std::size_t(c.from)], c.direction);
        EXPECT_EQ(next, items[std::size_t(c.to)]);
        // The search does not only answer with a widget, it also moves the focus there.
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), items[std::size_t(c.to)]);
        EXPECT_TRUE(items[std::size_t(c.to)]->isFocused());
    }
}

TEST_F(FocusNavigation, children_that_cannot_take_focus_are_stepped_over)
{
    // With the middle item disabled, the search goes from 0 straight to 2, and from 2 straight
    // back to 0.
    items[1]->setFocusEnabled(false);
    EXPECT_EQ(move(items[0], Direction::DOWN), items[2]);
    EXPECT_EQ(move(items[2], Direction::UP), items[0]);
}

TEST_F(FocusNavigation, a_layout_without_focusable_children_or_a_removed_widget_ends_cleanly)
{
    for (Widget* item : items) item->setFocusEnabled(false);
    // With looping on and no child able to take focus, a search that went round until it found one
    // would never end. It has to give back the widget it started from.
    layout->setLoopFocus(true);
    EXPECT_EQ(move(items[0], Direction::DOWN), items[0]);

    // Focus handed back and forth between a layout without focusable children and its parent.
    Layout* empty = Layout::create();
    layout->addChild(empty);
    // Focus starts on the empty layout itself, whose parent still loops and has no focusable item
    // to offer.
    empty->dispatchFocusEvent(nullptr, empty);
    for (Widget* item : items) item->setFocusEnabled(false);
    Widget* found = empty->findNextFocusedWidget(Direction::DOWN, empty);
    EXPECT_NE(found, nullptr);  // the search returned: it did not bounce forever

    // A widget no longer in the layout: the search starts before the first child.
    items[0]->setFocusEnabled(true);
    Widget* removed = items[2];
    // Removing the widget drops the layout's hold on it, so the test keeps its own reference to
    // use the widget in the search below.
    removed->retain();
    layout->removeChild(removed);
    removed->dispatchFocusEvent(Widget::getCurrentFocusedWidget(), removed);
    EXPECT_EQ(layout->findNextFocusedWidget(Direction::DOWN, removed), items[0]);
    removed->release();
    // The widget may be gone after the release, so only the pointer's value is compared and
    // nothing is read through it.
    EXPECT_NE(Widget::getCurrentFocusedWidget(), removed);
}

TEST_F(FocusNavigation, dispatching_focus_to_the_same_widget_does_nothing)
{
    int events = 0;
    items[0]->dispatchFocusEvent(nullptr, items[0]);
    // Installed after the first dispatch, so it counts only the repeated one, where loser and
    // gainer are the same widget.
    items[0]->onFocusChanged = [&](Widget*, Widget*) { ++events; };
    items[0]->dispatchFocusEvent(items[0], items[0]);
    EXPECT_EQ(events, 0);
    // Replaces the counting callback, which refers to a local variable. This one needs only the
    // fixture, so it stays valid if the widget loses its focus during teardown.
    items[0]->onFocusChanged = [&](Widget* losing, Widget* gaining) { items[0]->onFocusChange(losing, gaining); };
    items[1]->dispatchFocusEvent(items[0], items[1]);
    items[0]->dispatchFocusEvent(items[2], items[0]);  // items[2] is not focused: items[1] loses it
    EXPECT_FALSE(items[1]->isFocused());
    EXPECT_TRUE(items[0]->isFocused());
}

TEST_F(FocusNavigation, focus_enters_leaves_and_loops_round_a_list_view_in_a_row)
{
    // A row: a widget, a vertical list of three items, a widget.
    Layout* row = Layout::create();
    row->setContentSize(Size(60, 30));
    row->setLayoutType(Layout::Type::HORIZONTAL);
    // The parent's type is left open so that addChild is looked up on the type passed in, be it
    // Layout or ListView.
    auto addTo = [](auto* parent, Size size) {
        Widget* widget = Widget::create();
        widget->setContentSize(size);
        parent->addChild(widget);
        return widget;
    };
    Widget* left = addTo(row, Size(8, 8));
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(20, 30));
    row->addChild(list);
    std::vector<Widget*> entries;
    // Three entries of height 8 need 24 of the list's 30.
    for (int i = 0; i < 3; ++i) entries.push_back(addTo(list, Size(10, 8)));
    Widget* right = addTo(row, Size(8, 8));
    scene->addChild(row);
    drawFrame();

    std::vector<std::pair<Widget*, Widget*>> events;
    auto* listener = EventListenerFocus::create();
    listener->onFocusChanged = [&](Widget* losing, Widget* gaining) { events.emplace_back(losing, gaining); };
    // A listener with a fixed priority is not tied to a node, so the test has to remove it itself.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Sideways moves enter the list at an item and leave it from whichever item has the focus. The
    // loop setting matters only along the list's own direction: right from a looping list still
    // reaches the widget beside it.
    const struct {
        const char* name;
        Widget* from;
        Direction direction;
        bool loop;  // the list's loop focus
        Widget* to;
    } cases[] = {
        {"right into the list: its nearest item", left, Direction::RIGHT, false, entries[0]},
        {"left into the list: its nearest item", right, Direction::LEFT, false, entries[0]},
        {"right out of the list", entries[1], Direction::RIGHT, false, right},
        {"left out of the list", entries[2], Direction::LEFT, false, left},
        {"down inside the list", entries[1], Direction::DOWN, false, entries[2]},
        {"down from the last item without loop", entries[2], Direction::DOWN, false, entries[2]},
        {"down from the last item with loop", entries[2], Direction::DOWN, true, entries[0]},
        {"up from the first item with loop", entries[0], Direction::UP, true, entries[2]},
        {"right out of a looping list", entries[0], Direction::RIGHT, true, right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->setLoopFocus(c.loop);
        c.from->dispatchFocusEvent(Widget::getCurrentFocusedWidget(), c.from);
        // Giving the focus to the starting widget sends an event of its own, which must not count
        // towards the search.
        events.clear();
        // The search is asked of the focused widget and not of the row, so it has to find its way
        // up through the parents to leave the list.
        EXPECT_EQ(c.from->findNextFocusedWidget(c.direction, c.from), c.to);
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), c.to);
        EXPECT_TRUE(c.to->isFocused());
        if (c.from == c.to) {
            EXPECT_TRUE(events.empty());
        } else {
            EXPECT_FALSE(c.from->isFocused());
            // Exactly one event is expected, from the old widget straight to the new one, even
            // when the move crosses the border of the list.
            EXPECT_EQ(events, (std::vector<std::pair<Widget*, Widget*>>{{c.from, c.to}}));
        }
    }
    // The callback refers to the local `events`, so it must be gone before this function returns.
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST(UiModule, registers_every_widget_class_by_name)
{
    ui::installUiModule();
    for (const char* name : {"Widget", "Layout", "Button", "Text", "TextBMFont", "TextAtlas"}) {
        SCOPED_TRACE(name);
        Ref* object = ObjectFactory::getInstance()->createObject(name);
        // The cast gives null both for a name that created nothing and for an object that is no
        // widget, so one check covers both.
        auto* widget = dynamic_cast<Widget*>(object);
        ASSERT_NE(widget, nullptr);
    }
}

}  // namespace
}  // namespace engine::test
