/*
 * Checks a vector that owns a reference to each object it stores, by comparing reference counts
 * after its operations. The fixture holds one reference to each of three items, so an item's
 * expected count is 1 plus the number of slots holding it. At teardown each count must be back to
 * 1, which catches a reference leaked or dropped too often in any of the fixture's tests that did
 * not look for it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Vector.h"

namespace engine {
namespace {

// Counts destroyed items across the whole test program, so SetUp sets it back to zero for each
// test.
int g_vectorTestDeleted = 0;

class VectorTestItem : public Ref {
public:
    explicit VectorTestItem(int tag = 0) : tag(tag) {}
    ~VectorTestItem() override { ++g_vectorTestDeleted; }
    int tag;
};

// Three fresh items, each owned once by the fixture.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_vectorTestDeleted = 0;
        for (int i = 0; i < 3; ++i) items[i] = new VectorTestItem(i);
    }
    void TearDown() override
    {
        for (VectorTestItem* item : items) {
            // Runs after the vectors local to the test body are gone, so a count other than 1
            // means that a slot's reference was not balanced.
            EXPECT_EQ(item->getReferenceCount(), 1u) << "item " << item->tag;
            item->release();
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    VectorTestItem* items[3] = {};
};

TEST_F(VectorTest, holds_one_reference_per_slot_and_drops_them_when_destroyed)
{
    {
        Vector<VectorTestItem*> vector{items[0], items[1]};
        vector.pushBack(items[0]);
        vector.insert(1, items[2]);
        // The slots are now 0, 2, 1, 0. Item 0 fills two of them, so its count is 1 + 2 = 3, and
        // item 1 has moved to index 2.
        EXPECT_EQ(items[0]->getReferenceCount(), 3u);
        EXPECT_EQ(items[2]->getReferenceCount(), 2u);
        ASSERT_EQ(vector.size(), 4u);
        EXPECT_EQ(vector.at(1), items[2]);
        // An index past the end gives null.
        EXPECT_EQ(vector.at(9), nullptr);
        EXPECT_EQ(vector.getIndex(items[1]), 2);
    }
    // Leaving the block destroyed the vector, which gave up its slots' references but not the
    // fixture's.
    EXPECT_EQ(g_vectorTestDeleted, 0);
}

TEST_F(VectorTest, erasing_releases_exactly_the_removed_slots)
{
    Vector<VectorTestItem*> vector{items[0], items[1], items[0], items[2], items[0]};

    // Without the flag just the first match goes: the count falls from 4 to 3 and item 1 becomes
    // the front.
    vector.eraseObject(items[0]);
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);
    EXPECT_EQ(vector.front(), items[1]);

    vector.eraseObject(items[0], true);
    EXPECT_EQ(items[0]->getReferenceCount(), 1u);
    EXPECT_FALSE(vector.contains(items[0]));

    vector.eraseObject(items[0], true);  // absent: nothing happens
    EXPECT_EQ(vector.size(), 2u);

    vector.erase(0);
    // One element is left, so index 5 is out of range and nothing is released.
    vector.erase(5);
    EXPECT_EQ(items[1]->getReferenceCount(), 1u);
    vector.popBack();
    // The vector is already empty here, so this pop must do nothing.
    vector.popBack();
    EXPECT_TRUE(vector.empty());
}

TEST_F(VectorTest, erasing_a_range_releases_each_element_in_it)
{
    Vector<VectorTestItem*> vector{items[0], items[1], items[2]};
    // The end of the range is not erased, so items 0 and 1 go and the returned iterator points at
    // item 2.
    auto next = vector.erase(vector.begin(), vector.begin() + 2);
    EXPECT_EQ(*next, items[2]);
    EXPECT_EQ(items[0]->getReferenceCount(), 1u);
    EXPECT_EQ(items[1]->getReferenceCount(), 1u);
}

TEST_F(VectorTest, copy_retains_and_move_hands_over_without_touching_counts)
{
    Vector<VectorTestItem*> first{items[0], items[1]};
    Vector<VectorTestItem*> copy(first);
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);

    Vector<VectorTestItem*> moved(std::move(copy));
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);
    EXPECT_TRUE(copy.empty());

    Vector<VectorTestItem*> assigned{items[2]};
    // Drops the old content as well as retaining the new. Item 1 is then held by the fixture,
    // first, moved and assigned, which makes 4.
    assigned = first;
    EXPECT_EQ(items[2]->getReferenceCount(), 1u);
    EXPECT_EQ(items[1]->getReferenceCount(), 4u);

    // The references that assigned held before are released and those of moved are taken over
    // unchanged, so item 1 goes from 4 to 3.
    assigned = std::move(moved);
    EXPECT_EQ(items[1]->getReferenceCount(), 3u);
    Vector<VectorTestItem*>& alias = assigned;
    // Assigning the vector to itself must not release its items before it retains them again.
    assigned = alias;
    EXPECT_EQ(items[1]->getReferenceCount(), 3u);
    EXPECT_TRUE(assigned.equals(first));
}

TEST_F(VectorTest, appending_a_vector_to_itself_doubles_it)
{
    Vector<VectorTestItem*> vector{items[0], items[1]};
    // The source grows while it is being read, so the append must stop at the original length and
    // survive a reallocation.
    vector.pushBack(vector);
    ASSERT_EQ(vector.size(), 4u);
    EXPECT_EQ(vector.at(3), items[1]);
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);
}

TEST_F(VectorTest, replace_and_swap_keep_counts_balanced)
{
    Vector<VectorTestItem*> vector{items[0], items[1]};
    vector.replace(0, items[2]);
    EXPECT_EQ(items[0]->getReferenceCount(), 1u);
    EXPECT_EQ(items[2]->getReferenceCount(), 2u);
    // Puts the same object back in its slot; retaining and releasing cancel out and the count
    // stays 2.
    vector.replace(1, items[1]);
    EXPECT_EQ(items[1]->getReferenceCount(), 2u);
    // Past the end: nothing is replaced, and the object offered is not retained.
    vector.replace(7, items[0]);
    EXPECT_EQ(items[0]->getReferenceCount(), 1u);

    // The order goes from 2, 1 to 1, 2 by naming the objects, back to 2, 1 by index, and to 1, 2
    // by the reversal.
    vector.swap(items[2], items[1]);
    EXPECT_EQ(vector.front(), items[1]);
    vector.swap(0u, 1u);
    EXPECT_EQ(vector.front(), items[2]);
    vector.reverse();
    EXPECT_EQ(vector.back(), items[2]);
}

TEST_F(VectorTest, null_objects_are_not_stored)
{
    Vector<VectorTestItem*> vector;
    vector.pushBack(nullptr);
    vector.insert(0, nullptr);
    EXPECT_TRUE(vector.empty());
    EXPECT_EQ(vector.front(), nullptr);
    EXPECT_EQ(vector.back(), nullptr);
    // Popping an empty vector is allowed.
    vector.popBack();
}

TEST_F(VectorTest, an_element_dying_during_clear_sees_an_empty_vector)
{
    // Reads its owner's size from its own destructor, which is the moment the vector's state
    // matters.
    struct Watcher : public Ref {
        Vector<Ref*>* owner = nullptr;
        std::size_t* report = nullptr;
        ~Watcher() override { *report = owner->size(); }
    };
    // A start value the vector can't report, so 0 at the end also shows that the destructor ran.
    std::size_t seen = 99;
    Vector<Ref*> vector;
    auto* watcher = new Watcher();
    watcher->owner = &vector;
    watcher->report = &seen;
    vector.pushBack(watcher);
    // Leaves the vector with the last reference, so clear destroys the object. The vector has to
    // be empty by then, since a destructor may look back at it.
    watcher->release();
    vector.clear();
    EXPECT_EQ(seen, 0u);
}

}  // namespace
}  // namespace engine
