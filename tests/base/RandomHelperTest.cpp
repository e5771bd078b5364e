/*
 * Checks the shared random generator: its sequence, the limits of its ranges and its use from
 * several threads. All draws come from one engine, so each test that depends on values seeds it
 * first and replays the same numbers on every run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>
#include <thread>
#include <vector>

#include "base/RandomHelper.h"

namespace engine {
namespace {

std::vector<std::uint32_t> randomHelperTestDraw(int count)
{
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(RandomHelper::next());
    return values;
}

TEST(RandomHelperTest, is_the_standard_mersenne_twister_and_replays_after_seeding)
{
    RandomHelper::seed(5489);  // the generator's default seed
    EXPECT_EQ(RandomHelper::next(), 3499211612u);

    RandomHelper::seed(42);
    const auto first = randomHelperTestDraw(20);
    RandomHelper::seed(42);
    EXPECT_EQ(randomHelperTestDraw(20), first);
    RandomHelper::seed(43);
    // A neighbouring seed has to give another sequence, which shows that the seed is really used.
    EXPECT_NE(randomHelperTestDraw(20), first);
}

TEST(RandomHelperTest, draws_stay_in_their_ranges)
{
    RandomHelper::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = RandomHelper::randomInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
        const float unit = RandomHelper::randomUnit();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float real = RandomHelper::randomReal(1.0f, 1.5f);
        // Integer ranges include both ends, while real ranges leave out the upper one.
        ASSERT_GE(real, 1.0f);
        ASSERT_LT(real, 1.5f);
    }
    // All of -2, -1, 0, 1 and 2 turned up, so neither end is cut off.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(RandomHelper::randomInt(5, 5), 5);
    // Reversed bounds give the first argument instead of failing.
    EXPECT_EQ(RandomHelper::randomInt(5, 1), 5);
    EXPECT_EQ(RandomHelper::randomReal(2.0f, 2.0f), 2.0f);
}

TEST(RandomHelperTest, ranges_wider_than_the_largest_float_are_drawn_across)
{
    RandomHelper::seed(11);
    const float largest = std::numeric_limits<float>::max();
    // The widths, twice the largest float and 5e38, do not fit in a float, so a plain "high minus
    // low" would become infinite.
    for (const auto& range : {std::pair<float, float>{-largest, largest}, std::pair<float, float>{-3e38f, 2e38f}}) {
        int below = 0;
        int above = 0;
        for (int i = 0; i < 200; ++i) {
            const float real = RandomHelper::randomReal(range.first, range.second);
            ASSERT_GE(real, range.first);
            ASSERT_LT(real, range.second);
            (real < 0.0f ? below : above) += 1;
        }
        // About 100 of 200 draws are expected below zero in the first range and 120 in the second,
        // so 50 leaves ample room.
        EXPECT_GT(below, 50) << range.first << " to " << range.second;
        EXPECT_GT(above, 50) << range.first << " to " << range.second;
    }
}

TEST(RandomHelperTest, every_thread_gets_the_same_engine)
{
    std::vector<std::thread> threads;
    std::vector<std::mt19937*> engines(8, nullptr);
    for (std::size_t i = 0; i < engines.size(); ++i) {
        // Each thread writes only its own slot of a vector that no longer grows, so no lock is
        // needed.
        threads.emplace_back([&engines, i] { engines[i] = &RandomHelper::getEngine(); });
    }
    for (auto& thread : threads) thread.join();
    for (auto* engine : engines) EXPECT_EQ(engine, &RandomHelper::getEngine());
}

}  // namespace
}  // namespace engine
