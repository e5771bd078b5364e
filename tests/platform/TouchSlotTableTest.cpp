/*
 * Checks the table that maps platform touch ids to small slot numbers and owns the Touch objects
 * in them. Ids pass through begin, move and remove, and each returns just the touches it acted on,
 * in the order of the entries. Touches from begin and move still belong to the table, while those
 * from remove come with a reference that the caller must release.
 */
#include "platform/TouchSlotTable.h"

#include "event/Touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Touch;
using engine::TouchSlotTable;
using Entries = std::vector<TouchSlotTable::Entry>;

Entries touchSlotEntries(std::initializer_list<std::intptr_t> ids)
{
    Entries entries;
    // The point (id, 2 × id) is filler: tests that check positions write their entries out by
    // hand.
    for (std::intptr_t id : ids) entries.push_back({id, engine::Vec2(float(id), float(id) * 2)});
    return entries;
}

void touchSlotReleaseAll(const std::vector<Touch*>& touches)
{
    // Meant for the result of remove. Touches returned by begin are still owned by the table and
    // must not be released this way.
    for (Touch* touch : touches) touch->release();
}

TEST(TouchSlotTable, gives_the_lowest_free_slot_and_drops_a_sixteenth_touch)
{
    TouchSlotTable table;
    Entries fifteen;
    for (std::intptr_t id = 100; id < 115; ++id) fifteen.push_back({id, engine::Vec2(1, 1)});
    const std::vector<Touch*> began = table.begin(fifteen);
    ASSERT_EQ(began.size(), 15u);
    // Slots are filled upwards from zero, so id 100 gets slot 0 and id 114 slot 14.
    for (int slot = 0; slot < 15; ++slot) EXPECT_EQ(began[slot]->getID(), slot);

    // A touch that finds no slot is forgotten, not queued, so its later move and end find nothing
    // either.
    EXPECT_TRUE(table.begin(touchSlotEntries({500})).empty());
    EXPECT_FALSE(table.hasId(500));
    EXPECT_TRUE(table.move(touchSlotEntries({500})).empty());
    EXPECT_TRUE(table.remove(touchSlotEntries({500})).empty());

    // Lifting the finger in slot 4 frees it for the next new finger.
    touchSlotReleaseAll(table.remove(touchSlotEntries({104})));
    const std::vector<Touch*> again = table.begin(touchSlotEntries({600}));
    ASSERT_EQ(again.size(), 1u);
    // Id 104 held slot 4, now the only gap, so id 600 takes it over and the count returns to 15.
    EXPECT_EQ(again[0]->getID(), 4);
    EXPECT_EQ(table.getTouchInSlot(4), again[0]);
    EXPECT_EQ(table.getUsedSlotCount(), 15);
}

TEST(TouchSlotTable, skips_an_id_that_already_holds_a_slot)
{
    TouchSlotTable table;
    // The second 7 arrives while the first already holds slot 0. Giving it slot 1 would leave two
    // slots for one finger.
    const std::vector<Touch*> began = table.begin(touchSlotEntries({7, 7}));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_TRUE(table.begin(touchSlotEntries({7})).empty());
    EXPECT_EQ(table.getUsedSlotCount(), 1);
    EXPECT_EQ(table.getTouchInSlot(1), nullptr);
}

TEST(TouchSlotTable, unknown_ids_never_stop_the_other_entries_of_a_call)
{
    TouchSlotTable table;
    table.begin(touchSlotEntries({1, 2, 3}));

    const std::vector<Touch*> moved = table.move(touchSlotEntries({9, 2, 8, 3}));
    ASSERT_EQ(moved.size(), 2u);
    // Ids 2 and 3 hold slots 1 and 2. The strangers 9 and 8 are left out of the result without
    // leaving gaps, so result positions do not match entry positions.
    EXPECT_EQ(moved[0]->getID(), 1);
    EXPECT_EQ(moved[1]->getID(), 2);

    const std::vector<Touch*> removed = table.remove(touchSlotEntries({9, 1, 8, 3}));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]->getID(), 0);
    EXPECT_EQ(removed[1]->getID(), 2);
    EXPECT_FALSE(table.hasId(1));
    EXPECT_FALSE(table.hasId(3));
    EXPECT_TRUE(table.hasId(2));
    touchSlotReleaseAll(removed);
}

TEST(TouchSlotTable, hands_its_reference_to_the_caller_when_a_touch_is_removed)
{
    TouchSlotTable table;
    Touch* touch = table.begin(touchSlotEntries({5})).at(0);
    touch->retain();  // the test's own reference
    // One reference is the table's and one the test's: begin adds none for its caller.
    EXPECT_EQ(touch->getReferenceCount(), 2u);

    const std::vector<Touch*> removed = table.remove(touchSlotEntries({5}));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(table.getTouchInSlot(0), nullptr);
    // Unchanged at 2 because remove hands the reference over instead of dropping it; a caller that
    // forgets to release it leaks the touch.
    EXPECT_EQ(touch->getReferenceCount(), 2u);  // the caller now holds the table's reference
    touchSlotReleaseAll(removed);
    EXPECT_EQ(touch->getReferenceCount(), 1u);
    // Drops the test's own reference, which is the last one.
    touch->release();
}

TEST(TouchSlotTable, records_current_previous_and_start_points)
{
    TouchSlotTable table;
    table.begin({{3, engine::Vec2(10, 20)}});
    table.move({{3, engine::Vec2(15, 25)}});
    // Removal records a point too: (30, 40) becomes current and pushes (15, 25) to previous, while
    // the start point stays at (10, 20).
    const std::vector<Touch*> removed = table.remove({{3, engine::Vec2(30, 40)}});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->getLocationInView(), engine::Vec2(30, 40));
    EXPECT_EQ(removed[0]->getPreviousLocationInView(), engine::Vec2(15, 25));
    EXPECT_EQ(removed[0]->getStartLocationInView(), engine::Vec2(10, 20));
    touchSlotReleaseAll(removed);
}

TEST(TouchSlotTable, clear_frees_every_slot)
{
    TouchSlotTable table;
    table.begin(touchSlotEntries({1, 2}));
    table.clear();
    EXPECT_EQ(table.getUsedSlotCount(), 0);
    EXPECT_FALSE(table.hasId(1));
    // Numbering starts at slot 0 again; with ids 1 and 2 still in place, id 3 would have got slot
    // 2.
    EXPECT_EQ(table.begin(touchSlotEntries({3})).at(0)->getID(), 0);
}

}  // namespace
