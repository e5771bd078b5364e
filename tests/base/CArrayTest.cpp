/*
 * Tests two C-style growable arrays: one holds references to counted objects, the other stores
 * bare pointer values. The fixture owns one reference to each item, so any higher count comes from
 * array slots. Capacity starts at seven at the least when zero is asked for, and grows by
 * doubling. The tests also fix what removal, insertion and self-append do at the edges.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/Ref.h"
#include "base/ccArray.h"

namespace engine {
namespace {

class CArrayTestItem : public Ref {};

// An object array and three items each owned once by the fixture.
class CArrayTest : public ::testing::Test {
protected:
    void SetUp() override { array = ccArrayNew(0); }
    void TearDown() override
    {
        // The array must go first: freeing it releases its slots, which should leave each item
        // with the fixture's reference alone. It also sets the caller's pointer to null.
        ccArrayFree(array);
        EXPECT_EQ(array, nullptr);
        for (CArrayTestItem* item : items) {
            EXPECT_EQ(item->getReferenceCount(), 1u);
            item->release();
        }
    }
    ccArray* array = nullptr;
    CArrayTestItem* items[3] = {new CArrayTestItem(), new CArrayTestItem(), new CArrayTestItem()};
};

TEST_F(CArrayTest, starts_with_seven_slots_and_doubles_when_the_eighth_arrives)
{
    EXPECT_EQ(array->capacity, 7);
    for (int i = 0; i < 7; ++i) ccArrayAppendObjectWithResize(array, items[i % 3]);
    EXPECT_EQ(array->capacity, 7);
    ccArrayAppendObjectWithResize(array, items[0]);
    EXPECT_EQ(array->capacity, 14);
    EXPECT_EQ(array->count, 8);
    // The first item went in at i = 0, 3 and 6 and again as the eighth, so four slots plus the
    // fixture make 5.
    EXPECT_EQ(items[0]->getReferenceCount(), 5u);
}

TEST_F(CArrayTest, ensuring_extra_room_doubles_until_it_fits)
{
    ccArrayEnsureExtraCapacity(array, 20);
    // Doubling passes 14, which is too small for 20 more objects, and stops at 28.
    EXPECT_EQ(array->capacity, 28);
    ccArrayDoubleCapacity(array);
    EXPECT_EQ(array->capacity, 56);
}

TEST_F(CArrayTest, plain_append_to_a_full_array_grows_instead_of_overrunning)
{
    ccArray* small = ccArrayNew(1);
    ccArrayAppendObject(small, items[0]);
    ccArrayAppendObject(small, items[1]);
    EXPECT_EQ(small->count, 2);
    EXPECT_GE(small->capacity, 2);
    ccArrayFree(small);
}

TEST_F(CArrayTest, finds_and_removes_the_first_occurrence_keeping_order)
{
    ccArrayAppendObjectWithResize(array, items[0]);
    ccArrayAppendObjectWithResize(array, items[1]);
    ccArrayAppendObjectWithResize(array, items[0]);
    ccArrayAppendObjectWithResize(array, items[2]);
    EXPECT_EQ(ccArrayGetIndexOfObject(array, items[2]), 3);

    // The order 0, 1, 0, 2 becomes 1, 0, 2: later objects shift down and the second occurrence
    // stays.
    ccArrayRemoveObject(array, items[0]);
    EXPECT_EQ(array->objects[0], items[1]);
    EXPECT_EQ(array->objects[1], items[0]);
    EXPECT_EQ(array->objects[2], items[2]);
    EXPECT_EQ(items[0]->getReferenceCount(), 2u);

    // Passing false removes the slot without releasing the object, so the caller takes over that
    // reference and must release it.
    ccArrayRemoveObjectAtIndex(array, 0, false);
    EXPECT_EQ(items[1]->getReferenceCount(), 2u);  // the array's reference passed to us
    items[1]->release();
    // Indices past the end or below zero are ignored, which leaves the count at 2.
    ccArrayRemoveObjectAtIndex(array, 9);
    ccArrayRemoveObjectAtIndex(array, -1);
    EXPECT_FALSE(ccArrayContainsObject(array, items[1]));
    EXPECT_EQ(ccArrayGetIndexOfObject(array, items[1]), -1);
    EXPECT_EQ(array->count, 2);
}

TEST_F(CArrayTest, appending_an_array_to_itself_duplicates_its_objects)
{
    ccArrayAppendObjectWithResize(array, items[0]);
    ccArrayAppendObjectWithResize(array, items[1]);
    // Source and destination are the same, so the number to append has to be fixed before the
    // count starts rising; otherwise the end would keep moving away.
    ccArrayAppendArrayWithResize(array, array);
    ASSERT_EQ(array->count, 4);
    EXPECT_EQ(array->objects[2], items[0]);
    EXPECT_EQ(array->objects[3], items[1]);
    ccArrayRemoveAllObjects(array);
    EXPECT_EQ(array->count, 0);
    // Emptying the array keeps its storage for reuse.
    EXPECT_EQ(array->capacity, 7);
}

TEST(CArrayValueTest, inserting_into_an_almost_full_array_doubles_first)
{
    ccCArray* values = ccCArrayNew(0);
    ASSERT_EQ(values->capacity, 7);
    for (std::intptr_t i = 0; i < 6; ++i) {
        // Small integers stand in for pointers. This array never follows its values or counts
        // references, so even the null made from 0 is an ordinary entry.
        ccCArrayInsertValueAtIndex(values, reinterpret_cast<void*>(i), i);
    }
    EXPECT_EQ(values->capacity, 7);
    // Six values plus this one would just fit in seven slots, yet insertion doubles as soon as the
    // new count reaches the capacity.
    ccCArrayInsertValueAtIndex(values, reinterpret_cast<void*>(std::intptr_t{42}), 2);
    EXPECT_EQ(values->capacity, 14);
    ASSERT_EQ(values->count, 7);
    const std::intptr_t expected[] = {0, 1, 42, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(reinterpret_cast<std::intptr_t>(values->values[i]), expected[i]);

    ccCArrayRemoveValueAtIndex(values, 0);
    ccCArrayRemoveValueAtIndex(values, 99);
    EXPECT_EQ(values->count, 6);
    // Removing index 0 shifts 42 from index 2 to index 1.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(values->values[1]), 42);

    ccCArrayInsertValueAtIndex(values, nullptr, 500);  // past the end: appended
    EXPECT_EQ(values->count, 7);
    EXPECT_EQ(values->values[6], nullptr);
    ccCArrayFree(values);
    ccCArrayFree(nullptr);
}

}  // namespace
}  // namespace engine
