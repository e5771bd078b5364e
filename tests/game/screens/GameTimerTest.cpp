// The level timer: ticks on the clock, its limit, added time and its cap.

#include "game/board/BoardTestSupport.h"

#include "screens/GameTimer.h"

namespace {
namespace game_timer_test {

using ScreensTest = boardtest::BoardTest;

/// Screens that count the refreshes of the head-up display's counters.
struct CountingScreens : boardtest::RecordingScreens {
    // Runs on for the whole test and is never set back, so a test that reuses the timer compares
    // against a value it noted beforehand.
    int counterRefreshes = 0;
    void updateCounters() override { ++counterRefreshes; }
};

class TimerTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The screens are installed by address. Being a member of the fixture, the object stays
        // valid for the whole test body.
        game::BoardScreens::install(&counting);
        timer = game::GameTimer::create();
        root->addChild(timer);
    }
    game::GameTimer* timer = nullptr;
    CountingScreens counting;
};

TEST_F(TimerTest, a_started_timer_ticks_each_second_and_finishes_at_its_limit)
{
    EXPECT_EQ(game::GameTimer::getInstance(), timer);
    timer->configure(60, 1000);
    timer->start();
    // The waits stay 0.05 s off the tick boundaries, so that rounding in the frame times cannot
    // decide a count. 0.95 s falls short of the first tick and 1.05 s is just past it.
    run(0.95);
    EXPECT_EQ(timer->getTickCount(), 0) << "the first tick comes after one interval";
    run(0.1);
    EXPECT_EQ(timer->getTickCount(), 1);
    EXPECT_EQ(counting.counterRefreshes, 1) << "every tick refreshes the display's counters";
    // 1.05 s and 58 s make 59.05 s, which is 59 ticks and one short of the limit.
    run(58.0);
    EXPECT_EQ(timer->getTickCount(), 59);
    EXPECT_FALSE(timer->isFinished());
    run(1.0);
    EXPECT_EQ(timer->getTickCount(), 60);
    EXPECT_TRUE(timer->isFinished());
    EXPECT_EQ(timer->getTicksLeft(), 0);
    EXPECT_EQ(counting.counterRefreshes, 61) << "the last tick refreshes once more as it finishes";
    EXPECT_FALSE(timer->isTicking());
    run(5.0);
    EXPECT_EQ(timer->getTickCount(), 60) << "a finished timer stops";
}

TEST_F(TimerTest, a_long_frame_counts_the_ticks_it_covers_and_stops_at_the_limit)
{
    // A stalled machine hands the scheduler one long frame: the ticks it covers are counted,
    // but none past the one that finishes the timer.
    timer->configure(3, 1000);
    timer->start();
    frame();
    // One whole second fits into 1.5 s. The 5 s frame after it would cover at least five more
    // ticks, but only two are left before the limit of 3.
    frame(1.5);
    EXPECT_EQ(timer->getTickCount(), 1);
    frame(5.0);
    EXPECT_EQ(timer->getTickCount(), 3);
    EXPECT_TRUE(timer->isFinished());
    EXPECT_EQ(counting.counterRefreshes, 4) << "three ticks and the finish refresh the counters";
    frame(5.0);
    EXPECT_EQ(timer->getTickCount(), 3);
}

TEST_F(TimerTest, ticks_of_two_seconds_take_twice_as_long)
{
    timer->configure(3, 2000);
    timer->start();
    // Ticks fall at 2 s and 4 s. The third is due at 6 s, between 5.9 s and 6.1 s.
    run(5.9);
    EXPECT_EQ(timer->getTickCount(), 2);
    run(0.2);
    EXPECT_TRUE(timer->isFinished());
}

TEST_F(TimerTest, stop_keeps_the_count_start_resumes_it_and_reset_returns_to_zero)
{
    timer->configure(60, 1000);
    timer->start();
    run(3.05);
    timer->stop();
    run(10.0);
    EXPECT_EQ(timer->getTickCount(), 3);
    timer->start();
    // Two more ticks on top of the three kept give 5; the ten stopped seconds add nothing.
    run(2.05);
    EXPECT_EQ(timer->getTickCount(), 5);
    timer->reset();
    EXPECT_EQ(timer->getTickCount(), 0);
    run(3.0);
    EXPECT_EQ(timer->getTickCount(), 0) << "reset also stops";
}

TEST_F(TimerTest, a_finished_timer_configured_again_counts_anew)
{
    timer->configure(1, 1000);
    timer->start();
    run(1.05);
    ASSERT_TRUE(timer->isFinished());
    // Configuring alone clears both the finished state and the old count. Had the old tick stayed,
    // the count below would be 3 instead of 2.
    timer->configure(2, 1000);
    EXPECT_FALSE(timer->isFinished());
    timer->start();
    run(2.05);
    EXPECT_EQ(timer->getTickCount(), 2);
    EXPECT_TRUE(timer->isFinished());
}

// The cap bounds the ticks left, which is the new limit less those counted, and not the limit
// itself. With 55 counted of 60, adding 10 would leave 15; a cap of 5 cuts that to 5, so the limit
// becomes 55 + 5 = 60. A cap of 0 means none, and negative ticks lower the limit.
struct AddTimeCase {
    int counted;
    int limit;
    int ticks;
    int cap;
    int newLimit;
};

TEST_F(TimerTest, added_time_raises_the_limit_but_leaves_no_more_than_the_cap)
{
    const AddTimeCase cases[] = {
        {55, 60, 10, 60, 70},  // 15 left, within the cap of 60
        {55, 60, 10, 5, 60},   // capped at 5 left
        {55, 60, 10, 0, 70},   // no cap
        {0, 60, 10, 60, 60},   // a fresh countdown never exceeds the cap
        {20, 60, -30, 60, 30},
    };
    for (const AddTimeCase& c : cases) {
        timer->configure(c.limit, 1000);
        // Ticking by hand, without starting the timer, reaches an exact count with no frames run.
        for (int i = 0; i < c.counted; ++i) timer->tick(1.0f);
        // Noted after the hand ticks, which refresh the counters too, so that just the one refresh
        // of addTime is measured.
        const int refreshes = counting.counterRefreshes;
        timer->addTime(c.ticks, c.cap);
        EXPECT_EQ(timer->getTickLimit(), c.newLimit) << c.counted << " counted, +" << c.ticks << " cap " << c.cap;
        EXPECT_EQ(counting.counterRefreshes, refreshes + 1);
    }
}

// A count above the limit does not by itself finish the timer: neither lowering the limit to 30
// nor the tick after it does so.
TEST_F(TimerTest, a_tick_past_a_lowered_limit_does_nothing)
{
    timer->configure(60, 1000);
    for (int i = 0; i < 40; ++i) timer->tick(1.0f);
    timer->addTime(-30, 0);  // the limit falls to 30 under a count of 40
    timer->tick(1.0f);
    EXPECT_EQ(timer->getTickCount(), 40);
    EXPECT_FALSE(timer->isFinished());
}

}  // namespace game_timer_test
}  // namespace
