/*
 * Drives Scheduler::update by hand with chosen frame times, so callback order and timing are exact
 * and no real clock is involved. Probes append to a log shared by the targets of a test, which
 * shows the order across them, and keep the arguments of each selector, which shows the timing. A
 * timer's first update just starts its clock, so timer tests open with a 0.0f frame before the
 * frames that count. Hooks on the probes and per-frame lambdas change the schedule from inside a
 * running pass.
 */
#include "scene/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A target that records every call it receives as "<name>:<what>".
class SchedulerProbe : public Ref {
public:
    SchedulerProbe(std::vector<std::string>* log, std::string name)
        : _log(log), _name(std::move(name))
    {
    }

    void update(float) { _log->push_back(_name + ":update"); }
    // Records the firing before running the hook, so a hook that unschedules this very timer still
    // leaves the current call in the log.
    void tick(float dt)
    {
        ticks.push_back(dt);
        _log->push_back(_name + ":tick");
        if (onTick) onTick();
    }
    void tock(float dt)
    {
        tocks.push_back(dt);
        _log->push_back(_name + ":tock");
    }

    void tack(float dt)
    {
        tacks.push_back(dt);
        _log->push_back(_name + ":tack");
        if (onTack) onTack();
    }

    std::vector<float> ticks;
    std::vector<float> tocks;
    std::vector<float> tacks;
    std::function<void()> onTick;
    std::function<void()> onTack;

private:
    // Borrowed: the vector has to outlive the probe, so tests declare their log ahead of their
    // probes.
    std::vector<std::string>* _log;
    std::string _name;
};

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerProbe* probe(const std::string& name)
    {
        // The scheduler and the tests hold raw probe pointers. Owning each probe through a
        // unique_ptr keeps its address fixed when the vector grows.
        probes.push_back(std::make_unique<SchedulerProbe>(&log, name));
        return probes.back().get();
    }

    // Runs one scheduler pass per entry. Timer clocks carry over from one call to the next, so a
    // test can pause or inspect between two calls.
    void runFrames(std::initializer_list<float> frames)
    {
        for (float dt : frames) scheduler.update(dt);
    }

    // Declared first and so destroyed last, after the probes that point at it.
    std::vector<std::string> log;
    // Declared before the scheduler: targets outlive it, as nodes outlive their unscheduling.
    std::vector<std::unique_ptr<SchedulerProbe>> probes;
    Scheduler scheduler;
};

// A timer is identified by its target together with its selector, so these three give one probe up
// to three independent timers.
const SEL_SCHEDULE kTick = scheduleSelector(&SchedulerProbe::tick);
const SEL_SCHEDULE kTock = scheduleSelector(&SchedulerProbe::tock);
const SEL_SCHEDULE kTack = scheduleSelector(&SchedulerProbe::tack);

TEST_F(SchedulerTest, runs_updates_by_priority_then_timers_then_queued_functions)
{
    auto* zeroFirst = probe("zero1");
    auto* positive = probe("pos1");
    auto* zeroSecond = probe("zero2");
    auto* negative = probe("neg5");
    auto* system = probe("system");
    auto* timed = probe("timer");
    auto* positiveSecond = probe("pos1b");
    auto* negativeSecond = probe("neg5b");

    // Scheduled before the updates although it is expected after them: its place comes from the
    // phase of the pass, not from the order of the calls.
    scheduler.schedule(kTick, timed, 0.0f, false);
    scheduler.scheduleUpdate(zeroFirst, 0, false);
    scheduler.scheduleUpdate(positive, 1, false);
    scheduler.scheduleUpdate(zeroSecond, 0, false);
    // Added after the zero and positive entries, yet expected ahead of them, so the list is
    // ordered by priority on insertion or before the pass.
    scheduler.scheduleUpdate(negative, -5, false);
    scheduler.scheduleUpdate(system, kPrioritySystem, false);
    // Equal non-zero priorities keep the order they were scheduled in.
    scheduler.scheduleUpdate(positiveSecond, 1, false);
    scheduler.scheduleUpdate(negativeSecond, -5, false);
    scheduler.performFunctionInEngineThread([this] { log.push_back("queued"); });

    scheduler.update(0.0f);  // the timer's first update only starts its clock
    scheduler.performFunctionInEngineThread([this] { log.push_back("queued after the timer"); });
    // The timer has interval 0, so it fires on this second pass. The function queued before the
    // first pass has already been used up and does not appear again.
    scheduler.update(0.016f);

    const std::vector<std::string> expected = {
        "system:update", "neg5:update", "neg5b:update", "zero1:update", "zero2:update", "pos1:update",
        "pos1b:update", "queued",
        "system:update", "neg5:update", "neg5b:update", "zero1:update", "zero2:update", "pos1:update",
        "pos1b:update", "timer:tick", "queued after the timer",
    };
    EXPECT_EQ(log, expected);
}

struct TimerCase {
    const char* name;
    float interval;
    // Counts the firings after the first one: 2 means three firings, 0 means one, and
    // kRepeatForever sets no limit.
    std::uint32_t repeat;
    float delay;
    std::vector<float> frames;
    // One entry per firing in order, so the length is also the expected number of firings.
    std::vector<float> expectedArguments;
};

class SchedulerTimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTable, fires_with_the_interval_or_delay_as_argument)
{
    const TimerCase& c = GetParam();
    std::vector<std::string> log;
    SchedulerProbe target(&log, "t");
    {
        // The inner scope ends the scheduler while the target it refers to is still alive.
        Scheduler scheduler;
        scheduler.schedule(kTick, &target, c.interval, c.repeat, c.delay, false);
        for (float dt : c.frames) scheduler.update(dt);
    }
    // Must be fatal: the loop below indexes ticks by the expected length and would read past the
    // end if firings were missing.
    ASSERT_EQ(target.ticks.size(), c.expectedArguments.size()) << c.name;
    for (std::size_t i = 0; i < c.expectedArguments.size(); ++i) {
        EXPECT_NEAR(target.ticks[i], c.expectedArguments[i], 1e-6f) << c.name << " firing " << i;
    }
}

// A frame of 0.35 at interval 0.1 fires three times and leaves 0.05; the next frame of 0.06 makes
// 0.11 and fires once more. With a delay of 0.5, two frames of 0.3 reach 0.6, so the delayed
// firing comes with 0.5 as its argument, and repeat 1 allows just one more at 0.1. With interval 0
// and delay 0.25, the frame that ends the delay fires with 0.25 and again with the 0.0 that is
// left.
INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerTimerTable,
    ::testing::Values(
        TimerCase{"first_pass_only_starts_the_clock", 0.1f, kRepeatForever, 0.0f, {5.0f}, {}},
        TimerCase{"long_frame_fires_three_times", 0.1f, kRepeatForever, 0.0f, {0.0f, 0.35f},
                  {0.1f, 0.1f, 0.1f}},
        TimerCase{"remainder_carries_into_the_next_frame", 0.1f, kRepeatForever, 0.0f,
                  {0.0f, 0.35f, 0.06f}, {0.1f, 0.1f, 0.1f, 0.1f}},
        TimerCase{"repeat_zero_fires_once", 0.1f, 0, 0.0f, {0.0f, 0.1f, 0.1f, 0.1f}, {0.1f}},
        TimerCase{"repeat_two_fires_three_times", 0.1f, 2, 0.0f,
                  {0.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}},
        TimerCase{"delayed_firing_counts_as_the_first", 0.1f, 1, 0.5f,
                  {0.0f, 0.3f, 0.3f, 0.1f, 0.1f}, {0.5f, 0.1f}},
        TimerCase{"interval_zero_fires_every_frame_with_the_elapsed_time", 0.0f,
                  kRepeatForever, 0.0f, {0.0f, 0.016f, 0.02f}, {0.016f, 0.02f}},
        TimerCase{"expiring_delay_with_interval_zero_fires_twice", 0.0f, kRepeatForever, 0.25f,
                  {0.0f, 0.25f}, {0.25f, 0.0f}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, scheduling_a_selector_again_only_changes_its_interval)
{
    auto* target = probe("t");
    scheduler.schedule(kTick, target, 1.0f, 0, 0.0f, false);
    scheduler.schedule(kTick, target, 0.1f, kRepeatForever, 0.0f, false);
    // The frames add up to 0.3. At the old interval of 1.0 nothing would fire, and with the new
    // repeat count there would be three firings, so a single one proves both halves of the rule.
    runFrames({0.0f, 0.1f, 0.1f, 0.1f});
    // Still one timer, still the original repeat count (fires once), at the new interval.
    EXPECT_EQ(target->ticks, std::vector<float>{0.1f});
}

TEST_F(SchedulerTest, a_timer_removed_in_its_own_callback_stops_but_the_next_timer_still_runs)
{
    auto* target = probe("t");
    // Unschedules the timer while the scheduler is still inside its firing loop, with time for two
    // more intervals left in the frame.
    target->onTick = [&] { scheduler.unschedule(kTick, target); };
    scheduler.schedule(kTick, target, 0.1f, false);
    scheduler.schedule(kTock, target, 0.1f, false);

    // For tock, 0.35 gives three firings and leaves 0.05; adding 0.3 gives 0.35 again and three
    // more, six in all. Tick stops after the first of them.
    runFrames({0.0f, 0.35f, 0.3f});

    EXPECT_EQ(target->ticks.size(), 1u) << "a removed timer must not fire again in the same frame";
    EXPECT_EQ(target->tocks.size(), 6u);
    EXPECT_FALSE(scheduler.isScheduled(kTick, target));
    EXPECT_TRUE(scheduler.isScheduled(kTock, target));
}

TEST_F(SchedulerTest, removing_a_sibling_timer_mid_run_neither_skips_nor_repeats_the_others)
{
    struct Case {
        const char* name;
        SEL_SCHEDULE removed;  // unscheduled by the middle timer on its first firing
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an_earlier_timer", kTick,
         {"t:tick", "t:tack", "t:tock", "t:tack", "t:tock"}},
        {"a_later_timer", kTock, {"t:tick", "t:tack", "t:tick", "t:tack"}},
    };
    // Each case gets its own probe and scheduler, so no timer or log entry from one case reaches
    // the next.
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        SchedulerProbe target(&calls, "t");
        Scheduler local;
        bool removed = false;
        target.onTack = [&] {
            // Unschedules on the first firing alone; tack fires again in the last frame and must
            // not repeat the removal.
            if (!removed) local.unschedule(c.removed, &target);
            removed = true;
        };
        local.schedule(kTick, &target, 0.0f, false);
        // Scheduled second so that it runs between the other two. Removing tick shifts the timers
        // behind it forward, and without a correction of the running position tock would be
        // skipped in that frame.
        local.schedule(kTack, &target, 0.0f, false);
        local.schedule(kTock, &target, 0.0f, false);

        // The first frame starts the clocks and the other two fire. Removing tick gives tick,
        // tack, tock and then tack, tock; removing tock gives tick, tack twice.
        for (float dt : {0.0f, 0.1f, 0.1f}) local.update(dt);

        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST_F(SchedulerTest, removing_every_timer_of_the_running_target_frees_it_after_its_turn)
{
    auto* first = probe("first");
    auto* second = probe("second");
    // The first target is in the middle of its turn, so its entry has to survive until this
    // callback returns. The second has not had its turn yet, so it must not fire at all.
    first->onTick = [&] {
        scheduler.unscheduleAllForTarget(first);
        scheduler.unscheduleAllForTarget(second);
    };
    scheduler.schedule(kTick, first, 0.0f, false);
    scheduler.schedule(kTock, first, 0.0f, false);
    scheduler.schedule(kTick, second, 0.0f, false);

    runFrames({0.0f, 0.1f, 0.1f});

    EXPECT_EQ(log, std::vector<std::string>{"first:tick"});
    EXPECT_FALSE(scheduler.isScheduled(kTock, first));

    // The freed target can be scheduled afresh.
    scheduler.schedule(kTock, first, 0.0f, false);
    // The new timer starts from nothing, so it needs a 0.0f frame for its clock before 0.1 can be
    // its first argument.
    runFrames({0.0f, 0.1f});
    EXPECT_EQ(first->tocks, std::vector<float>{0.1f});
}

TEST_F(SchedulerTest, an_update_removed_during_a_pass_is_skipped_and_one_added_behind_runs)
{
    auto* remover = probe("remover");
    auto* removed = probe("removed");
    auto* added = probe("added");
    // A lambda takes the place of the probe's update here, because it has to change the schedule
    // from within the pass. It writes its own log entry for that reason.
    scheduler.schedulePerFrame(
        [&](float) {
            log.push_back("remover:update");
            scheduler.unscheduleUpdate(removed);
            // Priority 3 lies behind the running entry at 0, so the pass still reaches it. The
            // second pass repeats the call at the same priority, and the log shows that no second
            // entry results.
            scheduler.scheduleUpdate(added, 3, false);
        },
        remover, 0, false);
    scheduler.scheduleUpdate(removed, 1, false);

    scheduler.update(0.1f);
    scheduler.update(0.1f);

    const std::vector<std::string> expected = {"remover:update", "added:update",
                                               "remover:update", "added:update"};
    EXPECT_EQ(log, expected);
}

TEST_F(SchedulerTest, a_priority_change_moves_the_update_but_not_during_a_pass)
{
    auto* mover = probe("mover");
    auto* anchor = probe("anchor");
    scheduler.scheduleUpdate(mover, 5, false);
    scheduler.scheduleUpdate(anchor, 0, false);
    scheduler.scheduleUpdate(mover, -1, false);  // outside a pass: moved before the anchor
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"mover:update", "anchor:update"}));

    log.clear();
    scheduler.schedulePerFrame(
        [&](float) {
            log.push_back("anchor:update");
            scheduler.scheduleUpdate(mover, 9, false);  // inside a pass: priority kept
        },
        probe("other"), 0, false);
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    // Had the request for priority 9 taken effect, the mover would come last in the second pass;
    // it stays first at -1.
    EXPECT_EQ(log, (std::vector<std::string>{"mover:update", "anchor:update", "anchor:update",
                                             "mover:update", "anchor:update", "anchor:update"}));
}

TEST_F(SchedulerTest, removal_by_min_priority_keeps_lower_updates_of_targets_without_timers)
{
    auto* negative = probe("neg");
    auto* negativeWithTimer = probe("negtimer");
    auto* zero = probe("zero");
    auto* positive = probe("pos");
    scheduler.scheduleUpdate(negative, -3, false);
    scheduler.scheduleUpdate(negativeWithTimer, -2, false);
    scheduler.schedule(kTick, negativeWithTimer, 0.0f, false);
    scheduler.scheduleUpdate(zero, 0, false);
    scheduler.scheduleUpdate(positive, 2, false);

    // Removes the updates at 0 and 2 and keeps the one at -3. The target at -2 has a timer as
    // well, and such a target loses everything it has scheduled, including an update below the
    // minimum.
    scheduler.unscheduleAllWithMinPriority(0);
    runFrames({0.0f, 0.1f});

    EXPECT_EQ(log, (std::vector<std::string>{"neg:update", "neg:update"}));

    log.clear();
    scheduler.unscheduleAll();
    runFrames({0.1f});
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, a_paused_target_keeps_its_elapsed_time_until_resumed)
{
    auto* paused = probe("paused");
    auto* running = probe("running");
    scheduler.schedule(kTick, paused, 0.1f, false);
    scheduler.scheduleUpdate(paused, 0, false);
    scheduler.schedule(kTick, running, 0.1f, false);

    // Starts both clocks and then brings each timer halfway through its 0.1 interval.
    runFrames({0.0f, 0.05f});
    scheduler.pauseTarget(paused);
    EXPECT_TRUE(scheduler.isTargetPaused(paused));
    EXPECT_FALSE(scheduler.isTargetPaused(running));
    // The running timer goes from 0.05 to 1.05, fires ten times and keeps 0.05, then does the same
    // again: 20 firings. The paused one must gain nothing from these two seconds.
    runFrames({1.0f, 1.0f});
    EXPECT_TRUE(paused->ticks.empty());
    EXPECT_EQ(running->ticks.size(), 20u);

    log.clear();
    scheduler.resumeTarget(paused);
    runFrames({0.05f});
    EXPECT_EQ(paused->ticks, std::vector<float>{0.1f}) << "0.05 before the pause + 0.05 after";
    // Updates run before timers, so the resumed update comes ahead of the ticks in this pass.
    EXPECT_EQ(log.front(), "paused:update");
}

TEST_F(SchedulerTest, a_target_scheduled_paused_stays_frozen_and_keeps_that_state)
{
    auto* target = probe("t");
    scheduler.schedule(kTick, target, 0.0f, kRepeatForever, 0.0f, true);
    // The paused state belongs to the target, not to the single timer, so false here does not wake
    // the target and neither timer runs.
    scheduler.schedule(kTock, target, 0.0f, kRepeatForever, 0.0f, false);  // keeps "paused"
    runFrames({0.0f, 0.1f});
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, functions_from_other_threads_run_once_in_order_on_the_next_pass)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    // Sized before the threads start, so the queued functions index it without it ever growing.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop variable changes while the thread runs; the other names are
        // shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler.performFunctionInEngineThread([&, t, i] { seen[t].push_back(i); });
            }
        });
    }
    // After the joins every function is queued, so the next pass has to run all 800 of them.
    for (auto& thread : threads) thread.join();

    scheduler.update(0.0f);
    // A second pass would expose functions left in the queue after they ran: the sizes below would
    // exceed 200.
    scheduler.update(0.0f);

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        // Order is promised per queuing thread; how the four threads interleave is left open.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(SchedulerTest, a_function_queued_by_a_queued_function_waits_for_the_next_pass)
{
    int outer = 0;
    int inner = 0;
    scheduler.performFunctionInEngineThread([&] {
        ++outer;
        // Queued while the pass is working through its functions. Because it waits, a function
        // that queues itself again cannot keep one pass from ending.
        scheduler.performFunctionInEngineThread([&] { ++inner; });
    });
    scheduler.update(0.0f);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    scheduler.update(0.0f);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, unscheduling_unknown_or_null_targets_does_nothing)
{
    auto* target = probe("t");
    scheduler.unschedule(kTick, nullptr);
    scheduler.unschedule(nullptr, target);
    scheduler.unschedule(kTick, target);
    scheduler.unscheduleUpdate(nullptr);
    scheduler.unscheduleAllForTarget(nullptr);
    scheduler.scheduleUpdate(target, 0, false);
    // The target is now known through its update but has no timer. The call must leave that update
    // alone, as the log below confirms.
    scheduler.unschedule(kTick, target);
    scheduler.update(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"t:update"});
}

}  // namespace
}  // namespace engine
