/*
 * Time readings go through one process-wide atomic pointer: install() swaps it, current() reads
 * it, and null selects the built-in clock, a function-local static. ManualClock keeps its two
 * readings as separate atomic tick counts, which advance() and set() move together while
 * setWallTime() changes just the calendar one.
 */
#include "base/Clock.h"

namespace engine {

namespace {
namespace clock_source {

class SteadySystemSource final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    WallTimePoint wallNow() const override { return std::chrono::system_clock::now(); }
};

SteadySystemSource& systemInstance()
{
    static SteadySystemSource clock;
    return clock;
}

std::atomic<Clock*>& installed()
{
    static std::atomic<Clock*> clock{nullptr};
    return clock;
}

}  // namespace clock_source
}  // namespace

Clock& Clock::current()
{
    // Acquire pairs with the exchange in install(), so a thread that sees the new pointer also
    // sees the clock object fully built.
    Clock* clock = clock_source::installed().load(std::memory_order_acquire);
    return clock ? *clock : system();
}

Clock* Clock::install(Clock* clock)
{
    Clock* previous = clock_source::installed().exchange(clock, std::memory_order_acq_rel);
    return previous;
}

Clock& Clock::system()
{
    return clock_source::systemInstance();
}

double Clock::secondsBetween(TimePoint earlier, TimePoint later)
{
    return std::chrono::duration<double>(later - earlier).count();
}

ManualClock::ManualClock(TimePoint start, WallTimePoint wallStart)
    : _ticks(start.time_since_epoch().count()), _wallTicks(wallStart.time_since_epoch().count())
{
}

Clock::TimePoint ManualClock::now() const
{
    return TimePoint(Duration(_ticks.load()));
}

Clock::WallTimePoint ManualClock::wallNow() const
{
    return WallTimePoint(WallTimePoint::duration(_wallTicks.load()));
}

void ManualClock::advance(Duration step)
{
    if (step.count() <= 0) return;
    _ticks += step.count();
    _wallTicks += std::chrono::duration_cast<WallTimePoint::duration>(step).count();
}

void ManualClock::advanceSeconds(double seconds)
{
    // The negated test rejects NaN too, not just zero and negative values.
    if (!(seconds > 0.0)) return;
    advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
}

bool ManualClock::set(TimePoint time)
{
    const Duration::rep target = time.time_since_epoch().count();
    Duration::rep current = _ticks.load();
    // A failed exchange reloads `current`, so the target is checked again: with target 50, a
    // reading that another thread moved from 40 to 60 ends the loop with false. An equal target
    // succeeds and moves nothing.
    while (target >= current) {
        if (_ticks.compare_exchange_weak(current, target)) {
            const Duration moved(target - current);
            _wallTicks += std::chrono::duration_cast<WallTimePoint::duration>(moved).count();
            return true;
        }
    }
    return false;
}

void ManualClock::setWallTime(WallTimePoint time)
{
    _wallTicks = time.time_since_epoch().count();
}

}  // namespace engine
