/*
 * Tests the game's random draws and the small helpers of Tools and Utils. The generators are
 * shared by the whole process, so tests that depend on particular draws seed them first. Tests
 * that involve time install a manual clock, which stands still, for their own scope.
 */
#include "shell/Tools.h"

#include "base/Clock.h"
#include "base/RandomHelper.h"
#include "shell/GameRandom.h"
#include "shell/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace game;

namespace {

TEST(GameRandomness, a_seeded_run_repeats_every_draw)
{
    auto draws = [] {
        GameRandom::seed(1234);
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Tools::random());
            values.push_back(static_cast<float>(Tools::randomInt(7)));
        }
        // The pool is rebuilt on each call because the pop removes an element from it.
        std::vector<int> pool = {1, 2, 3, 4, 5, 6};
        values.push_back(static_cast<float>(Utils::vectorRandomPop(pool)));
        return values;
    };
    EXPECT_EQ(draws(), draws());
}

// A level of a seeded run starts alike whatever ran before it: the board's draws and the
// effects' (a board step can wait for an effect whose length is drawn).
TEST(GameRandomness, a_level_of_a_seeded_run_repeats_the_boards_and_the_effects_draws)
{
    auto levelStart = [](int drawnBefore) {
        for (int i = 0; i < drawnBefore; ++i) {
            Tools::random();
            engine::RandomHelper::next();
        }
        GameRandom::startLevel(42);
        // A braced list is evaluated from left to right, so the order of the four draws is fixed.
        return std::vector<std::uint32_t>{GameRandom::nextRaw(), GameRandom::nextRaw(), engine::RandomHelper::next(),
                                          engine::RandomHelper::next()};
    };
    GameRandom::setRunSeed(7);
    const std::vector<std::uint32_t> first = levelStart(0);
    EXPECT_EQ(levelStart(13), first);
    GameRandom::reseedFromDevice();
    engine::RandomHelper::seed(1);
    const std::uint32_t unseededEffect = engine::RandomHelper::next();
    // Seeding with 1 again puts the effects' generator back to its start; had startLevel reseeded
    // it, the next draw would no longer match.
    engine::RandomHelper::seed(1);
    GameRandom::startLevel(42);
    EXPECT_EQ(engine::RandomHelper::next(), unseededEffect) << "outside a seeded run the effects keep their own draws";
}

TEST(GameRandomness, draws_stay_in_zero_to_one_and_spread_over_it)
{
    GameRandom::seed(99);
    int low = 0;
    for (int i = 0; i < 20000; ++i) {
        const float r = Tools::random();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        low += r < 0.5f ? 1 : 0;
    }
    // The count's standard deviation is about 71, so 500 leaves wide room for chance.
    EXPECT_NEAR(low, 10000, 500);
}

TEST(GameRandomness, unseeded_draws_in_one_second_still_differ)
{
    GameRandom::reseedFromDevice();
    engine::ManualClock clock;
    engine::ScopedClock installed(clock);
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) {
        values.push_back(Tools::randomInt(1000000));
    }
    std::sort(values.begin(), values.end());
    // std::unique drops only neighbouring duplicates, hence the sort; the distance is the number
    // of distinct values.
    EXPECT_GT(std::unique(values.begin(), values.end()) - values.begin(), 1);
    EXPECT_EQ(Tools::randomInt(-1), 0);
}

TEST(RandomPops, remove_one_element_and_keep_the_rest_in_order)
{
    GameRandom::seed(5);
    std::vector<int> values = {10, 20, 30, 40};
    const int popped = Utils::vectorRandomPop(values);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::count(values.begin(), values.end(), popped), 0);

    int a = 1, b = 2, c = 3;
    std::vector<int*> pointers = {&a, &b, &c};
    for (int i = 0; i < 20; ++i) {
        std::vector<int*> copy = pointers;
        // The second argument bars index 1, where &b stands. Without it, 20 draws would miss &b
        // with a chance of only about 0.0003.
        EXPECT_NE(Utils::vectorRandomPopPtr(copy, 1), &b);
    }
    std::vector<int*> empty;
    EXPECT_EQ(Utils::vectorRandomPopPtr(empty), nullptr);
}

TEST(Tools, small_helpers_give_the_documented_results)
{
    EXPECT_EQ(Tools::joinInts({3}, ","), "3");
    EXPECT_EQ(Tools::joinInts({1, 2, 3}, ","), "1,2,3");
    EXPECT_EQ(Tools::joinInts({}, ","), "");
    std::string text = "aba";
    Tools::replaceAll(text, "a", "aa");
    // Inserted text is not searched again; otherwise replacing "a" with "aa" would never end.
    EXPECT_EQ(text, "aabaa");
    Tools::replaceAll(text, "", "x");
    EXPECT_EQ(text, "aabaa");
    const engine::Color3B color = Tools::hexToColor3B(0xff4400);
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 68);
    EXPECT_EQ(color.b, 0);
    // Floats just above 1 lie about 1.19e-7 apart: the first sum lands one step away and counts as
    // equal, the second lands two steps away and does not.
    EXPECT_TRUE(Tools::floatEquals(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Tools::floatEquals(1.0f, 1.0f + 2.5e-7f));
    EXPECT_FALSE(Tools::fileExists("/no/such/file"));
}

TEST(Tools, time_and_date_come_from_the_engine_clock)
{
    const auto wall = engine::Clock::WallTimePoint{std::chrono::milliseconds(1'700'000'000'123)};
    engine::ManualClock clock(engine::Clock::TimePoint{}, wall);
    engine::ScopedClock installed(clock);
    EXPECT_EQ(Tools::getCurrentMillis(), 1'700'000'000'123u);
    const std::string date = Tools::getDateString();
    EXPECT_EQ(date.size(), 10u);
    // Only the year is compared: the instant falls in mid-November, so the time zone can shift the
    // day but not the year.
    EXPECT_EQ(date.substr(0, 5), "2023-");
}

}  // namespace
