/*
 * Checks the replaceable time source: a process-wide current clock, the real system clock behind
 * it, and a manual clock that tests move by hand. A scope object installs a clock and puts the
 * system clock back when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/Clock.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, system_clock_is_used_until_a_clock_is_installed_and_after_it_is_removed)
{
    EXPECT_EQ(&Clock::current(), &Clock::system());
    {
        ManualClock manual;
        // Declared after the manual clock, so it is destroyed first and the current clock never
        // refers to a dead object.
        ScopedClock scope(manual);
        EXPECT_EQ(&Clock::current(), &manual);
    }
    EXPECT_EQ(&Clock::current(), &Clock::system());
}

TEST(ClockTest, system_readings_never_go_backwards)
{
    Clock::TimePoint previous = Clock::system().now();
    for (int i = 0; i < 1000; ++i) {
        Clock::TimePoint next = Clock::system().now();
        // Equal readings are allowed, since two calls may fall within one tick.
        ASSERT_GE(next, previous);
        previous = next;
    }
}

TEST(ClockTest, manual_clock_moves_only_forward_and_both_readings_together)
{
    const Clock::WallTimePoint wallStart = Clock::WallTimePoint(1000s);
    ManualClock clock(Clock::TimePoint(10s), wallStart);
    ScopedClock scope(clock);

    clock.advanceSeconds(0.25);
    EXPECT_DOUBLE_EQ(Clock::secondsBetween(Clock::TimePoint(10s), Clock::current().now()), 0.25);
    EXPECT_EQ(Clock::current().wallNow(), wallStart + 250ms);

    // Negative steps are ignored, and set refuses an earlier time by returning false; the clock
    // stays at 10.25 s.
    clock.advance(-5s);
    clock.advanceSeconds(-1.0);
    EXPECT_FALSE(clock.set(Clock::TimePoint(1s)));
    EXPECT_EQ(clock.now(), Clock::TimePoint(10s) + 250ms);

    EXPECT_TRUE(clock.set(Clock::TimePoint(12s)));
    EXPECT_EQ(clock.now(), Clock::TimePoint(12s));
    // Moving from 10 s to 12 s carries the wall time along by the same 2 s.
    EXPECT_EQ(clock.wallNow(), wallStart + 2s);

    // Wall time alone may jump backwards, without touching the steady reading.
    clock.setWallTime(Clock::WallTimePoint(5s));
    EXPECT_EQ(clock.wallNow(), Clock::WallTimePoint(5s));
    EXPECT_EQ(clock.now(), Clock::TimePoint(12s));
}

}  // namespace
}  // namespace engine
