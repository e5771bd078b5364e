/*
 * Checks how Map counts references to the objects it stores. The fixture owns each item once, so
 * every expected count is one plus the number of entries, over all live maps, that hold the item.
 * The maps are locals of the test bodies and are gone when TearDown runs, where a count of one
 * proves that they gave back what they took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/AutoreleasePool.h"
#include "base/Map.h"
#include "base/PoolManager.h"

namespace engine {
namespace {

class MapTestItem : public Ref {};

// Two fresh items, each owned once by the fixture.
class MapTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(first->getReferenceCount(), 1u);
        EXPECT_EQ(second->getReferenceCount(), 1u);
        first->release();
        second->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    MapTestItem* first = new MapTestItem();
    MapTestItem* second = new MapTestItem();
};

TEST_F(MapTest, holds_one_reference_per_entry)
{
    Map<std::string, MapTestItem*> map;
    map.insert("a", first);
    map.insert("b", first);
    map.insert("c", second);
    // One reference from the fixture plus one for each of the keys "a" and "b".
    EXPECT_EQ(first->getReferenceCount(), 3u);
    EXPECT_EQ(map.at("c"), second);
    EXPECT_EQ(map.at("missing"), nullptr);

    auto keys = map.keys(first);
    // Sorted first so that the check does not depend on the map's key order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(map.keys().size(), 3u);
}

TEST_F(MapTest, inserting_the_value_already_stored_keeps_its_count)
{
    Map<std::string, MapTestItem*> map;
    map.insert("a", first);
    map.insert("a", first);
    EXPECT_EQ(first->getReferenceCount(), 2u);

    map.insert("a", second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);

    // The key argument refers into the entry being replaced, so insert has to cope with it while
    // that entry changes.
    map.insert(map.begin()->first, first);  // the key belongs to the replaced entry
    EXPECT_EQ(map.at("a"), first);
    map.clear();
}

TEST_F(MapTest, erase_releases_and_reports_whether_it_removed)
{
    Map<int, MapTestItem*> map;
    map.insert(1, first);
    map.insert(2, second);
    map.insert(3, second);
    EXPECT_TRUE(map.erase(1));
    EXPECT_FALSE(map.erase(1));
    EXPECT_EQ(first->getReferenceCount(), 1u);

    // Key 4 was never inserted; a list may name absent keys.
    map.erase(std::vector<int>{2, 3, 4});
    EXPECT_TRUE(map.empty());
}

TEST_F(MapTest, copy_retains_and_move_hands_over)
{
    Map<int, MapTestItem*> original;
    original.insert(1, first);
    {
        Map<int, MapTestItem*> copy(original);
        EXPECT_EQ(first->getReferenceCount(), 3u);
        Map<int, MapTestItem*> moved(std::move(copy));
        // The move passes on the copy's reference: still fixture, original and one more.
        EXPECT_EQ(first->getReferenceCount(), 3u);
        Map<int, MapTestItem*> assigned;
        assigned.insert(9, second);
        assigned = moved;
        EXPECT_EQ(second->getReferenceCount(), 1u);
        // Fixture, original, moved and assigned; the entry for second was released by the
        // assignment.
        EXPECT_EQ(first->getReferenceCount(), 4u);
        assigned = std::move(original);
        // assigned drops its own reference and takes over the one from original, so 4 becomes 3.
        EXPECT_EQ(first->getReferenceCount(), 3u);
    }
    EXPECT_TRUE(original.empty());
}

TEST_F(MapTest, null_values_are_not_stored)
{
    Map<int, MapTestItem*> map;
    map.insert(1, nullptr);
    EXPECT_FALSE(map.contains(1));
}

}  // namespace
}  // namespace engine
