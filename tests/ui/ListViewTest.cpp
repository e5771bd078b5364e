// List view: item layout, item bookkeeping, selection and scrolling to items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScrollTestSupport.h"
#include "ui/ListView.h"

namespace engine::test {
namespace {

using ui::ListView;
using ui::Widget;

// Touch is left as the widget has it by default; tests that tap an item switch it on themselves.
Widget* makeItem(Size size)
{
    Widget* item = Widget::create();
    item->setContentSize(size);
    return item;
}

// Adds list building and position reading to the scroll fixture, whose scene, frame stepping and
// touch helpers the tests use.
class ListViewTest : public ScrollSceneTest {
protected:
    // Builds a list, adds it to the scene and runs one frame, so the items are already laid out on
    // return. Items pushed later need another frame, or a call that refreshes the list, before
    // their positions can be read. The scene holds the list, so a test that loops over cases has
    // to remove it itself.
    ListView* addList(Size size, const std::vector<Size>& items, float margin = 0.0f)
    {
        ListView* list = ListView::create();
        list->setContentSize(size);
        list->setItemsMargin(margin);
        for (const Size& item : items) {
            list->pushBackCustomItem(makeItem(item));
        }
        scene->addChild(list);
        frame();
        return list;
    }
    /// (left, bottom) of each item in the inner container.
    static std::vector<Vec2> origins(const ListView* list)
    {
        std::vector<Vec2> result;
        for (Widget* item : list->getItems()) {
            result.emplace_back(item->getLeftBoundary(), item->getBottomBoundary());
        }
        return result;
    }
};

TEST_F(ListViewTest, items_stack_with_margins_and_gravity_and_the_container_fits_them)
{
    const std::vector<Size> column = {{20, 40}, {20, 50}, {20, 60}};
    const std::vector<Size> row = {{40, 20}, {50, 20}, {60, 20}};
    using D = ui::ScrollView::Direction;
    using G = ListView::Gravity;
    // The column is 40 + 50 + 60 plus two gaps of 10, so the container is 170 high and the bottoms
    // lie at 170 - 40 = 130, 130 - 10 - 50 = 70 and 0. A view of 200 is taller than that, so the
    // container grows to 200 and the items stay at its top, leaving 30 free below. In the row, x
    // runs 0, 40 + 10 = 50 and 50 + 50 + 10 = 110. A gravity for the other direction falls back to
    // left or top.
    const struct {
        const char* name;
        D direction;
        G gravity;
        Size view;
        Size container;
        std::vector<Vec2> origins;
    } cases[] = {
        {"vertical, left", D::VERTICAL, G::LEFT, {50, 100}, {50, 170}, {{0, 130}, {0, 70}, {0, 0}}},
        {"vertical, right", D::VERTICAL, G::RIGHT, {50, 100}, {50, 170}, {{30, 130}, {30, 70}, {30, 0}}},
        {"vertical, centre", D::VERTICAL, G::CENTER_HORIZONTAL, {50, 100}, {50, 170}, {{15, 130}, {15, 70}, {15, 0}}},
        {"vertical ignores top", D::VERTICAL, G::TOP, {50, 100}, {50, 170}, {{0, 130}, {0, 70}, {0, 0}}},
        {"vertical in a taller view", D::VERTICAL, G::LEFT, {50, 200}, {50, 200}, {{0, 160}, {0, 100}, {0, 30}}},
        {"horizontal, bottom", D::HORIZONTAL, G::BOTTOM, {100, 50}, {170, 50}, {{0, 0}, {50, 0}, {110, 0}}},
        {"horizontal, top", D::HORIZONTAL, G::TOP, {100, 50}, {170, 50}, {{0, 30}, {50, 30}, {110, 30}}},
        {"horizontal, centre", D::HORIZONTAL, G::CENTER_VERTICAL, {100, 50}, {170, 50}, {{0, 15}, {50, 15}, {110, 15}}},
        {"horizontal ignores left", D::HORIZONTAL, G::LEFT, {100, 50}, {170, 50}, {{0, 30}, {50, 30}, {110, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty, so that direction and gravity are in force before the first item arrives.
        ListView* list = addList(c.view, {}, 10.0f);
        list->setDirection(c.direction);
        list->setGravity(c.gravity);
        for (const Size& size : c.direction == D::VERTICAL ? column : row) {
            list->pushBackCustomItem(makeItem(size));
        }
        frame();
        EXPECT_EQ(list->getInnerContainerSize(), c.container);
        EXPECT_EQ(origins(list), c.origins);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, the_first_item_has_no_leading_margin_and_an_empty_list_fills_the_view)
{
    ListView* list = addList({50, 100}, {{20, 40}, {20, 50}}, 10.0f);
    auto marginOf = [list](std::size_t i) {
        return dynamic_cast<ui::LinearLayoutParameter*>(list->getItem(i)->getLayoutParameter())->getMargin();
    };
    // The gap is stored as a top margin on the item that follows it. The first item therefore has
    // none, and no gap opens above the list.
    EXPECT_EQ(marginOf(0), ui::Margin(0, 0, 0, 0));
    EXPECT_EQ(marginOf(1), ui::Margin(0, 10, 0, 0));
    // Removing the children must empty the item list as well, and the container shrinks back to
    // the size of the view, not to zero.
    list->removeAllChildren();
    frame();
    EXPECT_EQ(list->getInnerContainerSize(), Size(50, 100));
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(ListViewTest, inserting_and_removing_keep_the_items_in_order)
{
    ListView* list = addList({50, 100}, {{20, 10}, {20, 20}, {20, 30}});
    Widget* inserted = makeItem({20, 40});
    list->insertCustomItem(inserted, 1);
    frame();
    EXPECT_EQ(list->getIndex(inserted), 1);
    EXPECT_EQ(list->getItemsCount(), 4u);
    // 10 + 40 + 20 + 30 = 100: the inserted item sits right under the first.
    EXPECT_FLOAT_EQ(inserted->getTopBoundary(), 90.0f);
    list->removeItem(2);  // the 20-point item
    // An index past the end is ignored, and the count below stays at three.
    list->removeItem(9);  // none
    frame();
    std::vector<float> heights;
    for (Widget* item : list->getItems()) heights.push_back(item->getContentSize().height);
    EXPECT_EQ(heights, (std::vector<float>{10, 40, 30}));
    // The item list and the child list are kept separately, so both are checked after the changes.
    EXPECT_EQ(list->getChildrenCount(), 3u);
}

// A 60 × 60 list filling the surface: three 60 × 20 touchable items, top to bottom 0, 1, 2.
class ListViewSelection : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        // The items are added after the helper's frame, because they need touch enabled; the frame
        // at the end of SetUp lays them out before the first tap.
        list = addList({60, 60}, {});
        for (int i = 0; i < 3; ++i) {
            Widget* item = makeItem({60, 20});
            item->setTouchEnabled(true);
            list->pushBackCustomItem(item);
        }
        // Records the event types as numbers: 0 when a selection starts and 1 when it ends.
        list->addEventListener([this](Ref*, ListView::EventType type) { events.push_back(int(type)); });
        frame();
    }
    /// A tap on item `index`.
    void tapItem(int index)
    {
        // Middle of a 20 high item in the 60 high list: 50 for item 0, 30 for item 1 and 10 for
        // item 2. This holds while the list rests at its top.
        const float y = 50.0f - 20.0f * float(index);
        touchBegin(30, y);
        touchEnd(30, y);
    }

    // Held by the scene, not by the fixture.
    ListView* list = nullptr;
    std::vector<int> events;
};

TEST_F(ListViewSelection, removing_items_keeps_the_selected_index_on_its_item)
{
    // Item 1 is selected. Removing item 0 moves it to index 0, removing the item itself leaves -1,
    // and removing item 2 changes nothing.
    const struct {
        const char* name;
        int removed;
        long selected;
    } cases[] = {{"an item before", 0, 0}, {"the selected item", 1, -1}, {"an item after", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the list up to three items again, since the previous case removed one. The frame
        // after it places the new item before the tap.
        while (list->getItemsCount() < 3) {
            Widget* item = makeItem({60, 20});
            item->setTouchEnabled(true);
            list->pushBackCustomItem(item);
        }
        frame();
        tapItem(1);
        EXPECT_EQ(list->getCurSelectedIndex(), 1);
        list->removeItem(std::size_t(c.removed));
        // Read without a frame in between: the index is corrected during the removal, not at the
        // next layout.
        EXPECT_EQ(list->getCurSelectedIndex(), c.selected);
    }
}

TEST_F(ListViewSelection, inserting_items_keeps_the_selected_index_on_its_item)
{
    // An item inserted at or before index 1 pushes the selected one to 2. Index 9 is past the end
    // and appends, so the selection stays at 1.
    const struct {
        const char* name;
        std::size_t at;
        long selected;
    } cases[] = {{"before it", 0, 2}, {"in its place", 1, 2}, {"after it", 2, 1}, {"past the end", 9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame();
        tapItem(1);
        Widget* selected = list->getItem(1);
        list->insertCustomItem(makeItem({60, 20}), c.at);
        EXPECT_EQ(list->getCurSelectedIndex(), c.selected);
        // Comparing the widget, and not just the number, shows that the index still points to the
        // item that was tapped.
        EXPECT_EQ(list->getItem(std::size_t(list->getCurSelectedIndex())), selected);
        // Takes the inserted item out again so that the next case starts with the same three. The
        // insertion at 9 ended up at index 3.
        list->removeItem(c.at < 3 ? c.at : 3);
    }
}

TEST_F(ListViewSelection, a_touch_raises_selection_start_and_end_only_while_the_item_stays_pressed)
{
    const struct {
        const char* name;
        std::vector<float> moves;  // finger heights after going down at 30
        std::vector<int> events;
    } cases[] = {
        {"a tap", {}, {0, 1}},
        {"a small wobble", {33}, {0, 1}},
        {"a drag past the cancel distance", {35, 40}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drag case can shift the list, and the touch at height 30 must meet item 1.
        list->jumpToTop();
        events.clear();
        touchBegin(30, 30);
        float y = 30;
        for (float to : c.moves) {
            // Remembers the last height, so that the finger lifts where it last was.
            touchMove(30, y = to);
        }
        touchEnd(30, y);
        EXPECT_EQ(events, c.events);
        // The selection is made when the touch starts, so a cancelled drag still leaves item 1
        // selected even though no end event follows.
        EXPECT_EQ(list->getCurSelectedIndex(), 1);
    }
}

TEST_F(ListViewSelection, the_selection_callback_may_remove_the_touched_item)
{
    const struct {
        const char* name;
        ListView::EventType removeOn;
    } cases[] = {{"when the touch starts", ListView::EventType::ON_SELECTED_ITEM_START},
                 {"when the touch ends", ListView::EventType::ON_SELECTED_ITEM_END}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The item leaves while its own touch is being handled, so the list must not depend on it
        // once the callback returns. The type check limits the removal to one of the tap's two
        // events.
        list->addEventListener([this, &c](Ref*, ListView::EventType type) {
            if (type == c.removeOn) {
                list->removeItem(std::size_t(list->getCurSelectedIndex()));
            }
        });
        tapItem(1);
        frame();
        EXPECT_EQ(list->getItemsCount(), 2u);
        EXPECT_EQ(list->getCurSelectedIndex(), -1);
        // Restores the third item for the next case.
        Widget* item = makeItem({60, 20});
        item->setTouchEnabled(true);
        list->pushBackCustomItem(item);
        frame();
    }
}

TEST_F(ListViewSelection, the_selection_callback_may_remove_the_list_itself)
{
    list->addEventListener([this](Ref*, ListView::EventType type) {
        events.push_back(int(type));
        if (type == ListView::EventType::ON_SELECTED_ITEM_END) {
            list->removeFromParent();  // a picked entry closes the panel
        }
    });
    const std::size_t before = scene->getChildrenCount();
    tapItem(1);
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    // One more frame after the list has left shows that nothing still waits to run on it. From
    // here on the test does not touch the list.
    frame();
}

TEST_F(ListViewTest, a_filled_list_turned_the_other_way_lays_its_items_out_along_the_new_direction)
{
    // Three items, 10 points apart, in a list whose direction changes after they were shown; the
    // default gravity centres a row across the list.
    using D = ui::ScrollView::Direction;
    // The expected numbers equal those of a list built in the target direction. The gaps must
    // therefore move with it, from above the items to their left or back.
    const struct {
        const char* name;
        D from;
        D to;
        Size view;
        std::vector<Size> items;
        Size container;
        std::vector<Vec2> origins;
    } cases[] = {
        {"to a row", D::VERTICAL, D::HORIZONTAL, {100, 50}, {{40, 20}, {50, 20}, {60, 20}}, {170, 50},
         {{0, 15}, {50, 15}, {110, 15}}},
        {"to a column", D::HORIZONTAL, D::VERTICAL, {50, 100}, {{20, 40}, {20, 50}, {20, 60}}, {50, 170},
         {{0, 130}, {0, 70}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListView* list = addList(c.view, {}, 10.0f);
        list->setDirection(c.from);
        for (const Size& size : c.items) {
            list->pushBackCustomItem(makeItem(size));
        }
        // Lays the items out in the old direction first, so the turn has finished positions and
        // margins to replace.
        frame();
        list->setDirection(c.to);
        frame();
        EXPECT_EQ(list->getInnerContainerSize(), c.container);
        EXPECT_EQ(origins(list), c.origins);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, jumps_refresh_pending_items_first)
{
    ListView* list = addList({50, 100}, {});
    for (float height : {40.0f, 50.0f, 60.0f}) {
        list->pushBackCustomItem(makeItem({20, height}));
    }
    // The target depends on the container's size, so the jump has to lay out the waiting items
    // first. The container is 40 + 50 + 60 = 150 high, and showing its top in a 100 high view puts
    // it at 100 - 150 = -50.
    list->jumpToTop();  // no frame in between
    EXPECT_EQ(list->getInnerContainerSize(), Size(50, 150));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -50.0f);
}

TEST_F(ListViewTest, scrolling_to_an_item_glides_its_anchor_onto_the_point_of_the_view)
{
    // Ten 20-point items in a 100-point view: item i's centre lies at 190 - 20 i.
    ListView* list = addList({50, 100}, std::vector<Size>(10, Size(50, 20)));
    ASSERT_EQ(list->getInnerContainerSize(), Size(50, 200));
    // Points are given in container coordinates. Item 4 is centred at 110 and item 5 at 90, so 99
    // is 11 from one and 9 from the other. A point beyond the container gives the item at that
    // end.
    const struct {
        const char* name;
        Vec2 point;
        long closest;
    } closest[] = {{"on item 5", {25, 90}, 5}, {"between 4 and 5, nearer 5", {25, 99}, 5}, {"far above", {25, 500}, 0}};
    for (const auto& c : closest) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list->getIndex(list->getClosestItemToPosition(c.point, {0.5f, 0.5f})), c.closest);
    }
    list->scrollToItem(10, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.5f);  // one past the end
    // An index without an item starts no scroll.
    EXPECT_FALSE(list->isAutoScrolling());
    list->scrollToItem(5, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.5f);
    EXPECT_TRUE(list->isAutoScrolling());
    // Enough frames for the half second glide to finish.
    frames(35);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -40.0f);  // 90 lands on 50
}

TEST_F(ListViewTest, a_magnetic_list_settles_the_nearest_item_on_its_anchor_after_a_slow_drag)
{
    // 60 × 60 list, ten 20-point items: container 200 tall at y = -140.
    ListView* list = addList({60, 60}, std::vector<Size>(10, Size(60, 20)));
    list->setMagneticType(ListView::MagneticType::CENTER);
    // Two slow steps of 7 raise the container by 14, from -140 to -126, and the release leaves it
    // between two items.
    touchBegin(30, 10);
    for (int i = 1; i <= 2; ++i) {
        frames(4);  // too slow for inertia
        touchMove(30, 10 + 7.0f * float(i));
    }
    touchEnd(30, 24);
    // About y = -126: the view's centre shows container height 156, nearest item 2 (centre 150).
    EXPECT_TRUE(list->isAutoScrolling());
    frames(70);
    // Item 2, centred at 150, comes to rest on the view's centre at 30, so the container ends at
    // 30 - 150 = -120. Item 1, centred at 170, was 14 away against 6.
    EXPECT_NEAR(list->getInnerContainerPosition().y, -120.0f, 0.01f);
}

TEST_F(ListViewTest, a_clone_copies_items_margin_and_gravity)
{
    ListView* list = addList({50, 100}, {{20, 40}, {20, 50}}, 10.0f);
    list->setGravity(ListView::Gravity::RIGHT);
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "ListView");
    EXPECT_EQ(copy->getItemsCount(), 2u);
    EXPECT_EQ(copy->getItemsMargin(), 10.0f);
    EXPECT_EQ(copy->getGravity(), ListView::Gravity::RIGHT);
    scene->addChild(copy);
    // Lays out both lists, since the original's gravity also changed after its last frame. Both
    // should show (30, 60) and (30, 0).
    frame();
    EXPECT_EQ(origins(copy), origins(list));
}

}  // namespace
}  // namespace engine::test
