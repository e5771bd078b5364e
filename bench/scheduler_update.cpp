// One scheduler pass over many per-frame updates and interval timers, and the cost of
// scheduling and unscheduling by target.
#include "scene/Scheduler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures two scheduler costs with targets whose callbacks only add the elapsed time to a float,
// so nearly all the time goes to the scheduler. Both benchmarks make their targets first and hand
// the scheduler raw pointers, so the targets must outlive their registrations. One times whole
// update passes, the other times adding and removing a single target among many.
class BenchTarget : public engine::Ref {
public:
    void update(float dt) { total += dt; }
    void tick(float dt) { total += dt; }
    float total = 0.0f;
};

std::vector<std::unique_ptr<BenchTarget>> makeTargets(int count)
{
    std::vector<std::unique_ptr<BenchTarget>> targets;
    for (int i = 0; i < count; ++i) targets.push_back(std::make_unique<BenchTarget>());
    return targets;
}

void BM_SchedulerPass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto targets = makeTargets(count);
    engine::Scheduler scheduler;
    for (int i = 0; i < count; ++i) {
        // Priorities cycle through -1, 0 and 1 (i = 0, 1, 2), so the pass covers negative, zero
        // and positive updates.
        scheduler.scheduleUpdate(targets[i].get(), i % 3 - 1, false);
        scheduler.schedule(engine::scheduleSelector(&BenchTarget::tick), targets[i].get(), 0.05f,
                           false);
    }
    for (auto _ : state) {
        scheduler.update(1.0f / 60.0f);
    }
    // Two per target, its update and its timer, though a 0.05 s interval spans about three steps
    // of 1/60 s.
    state.SetItemsProcessed(state.iterations() * count * 2);
    scheduler.unscheduleAll();
}
BENCHMARK(BM_SchedulerPass)->Arg(100)->Arg(1000)->Arg(10000);

void BM_ScheduleAndUnscheduleTarget(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto targets = makeTargets(count);
    engine::Scheduler scheduler;
    for (int i = 0; i < count; ++i) scheduler.scheduleUpdate(targets[i].get(), 0, false);
    BenchTarget extra;
    for (auto _ : state) {
        scheduler.scheduleUpdate(&extra, 0, false);
        scheduler.schedule(engine::scheduleSelector(&BenchTarget::tick), &extra, 0.1f, false);
        // Drops both the update and the timer, so each iteration starts with the same `count`
        // registrations.
        scheduler.unscheduleAllForTarget(&extra);
    }
    scheduler.unscheduleAll();
}
BENCHMARK(BM_ScheduleAndUnscheduleTarget)->Arg(100)->Arg(10000);

}  // namespace
