#pragma once

#include <atomic>
#include <chrono>

namespace engine {

/// The time source that engine and game code read. By default it is the system's steady
/// (monotonic) clock together with its calendar clock; a test installs a ManualClock to make
/// time-dependent logic reproducible.
///
/// Frame timing reads `Clock::current().now()`, which never goes backwards; anything that needs
/// calendar time (timestamps stored in saved state) reads `wallNow()`.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using WallTimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    virtual ~Clock() = default;

    /// Monotonic time: never smaller than an earlier reading of the same clock.
    virtual TimePoint now() const = 0;

    /// Calendar time (may jump when the system clock is changed).
    virtual WallTimePoint wallNow() const = 0;

    /// The clock in use: the system clock unless a test installed another one.
    static Clock& current();

    /// Makes `clock` the clock in use (not owned; it must outlive its installation) and
    /// returns the previous one. nullptr restores the system clock.
    static Clock* install(Clock* clock);

    /// The clock that reads the system's steady and calendar clocks.
    static Clock& system();

    /// Seconds from `earlier` to `later` (negative when `later` is before `earlier`).
    static double secondsBetween(TimePoint earlier, TimePoint later);
};

/// A clock that moves only when told to. Both readings advance together; the monotonic one
/// never goes backwards.
class ManualClock : public Clock {
public:
    /// Starts at the monotonic time `start` and the calendar time `wallStart`.
    explicit ManualClock(TimePoint start = TimePoint{}, WallTimePoint wallStart = WallTimePoint{});

    TimePoint now() const override;
    WallTimePoint wallNow() const override;

    /// Moves both readings forward by `step`; a negative step is ignored.
    void advance(Duration step);
    /// Moves both readings forward by `seconds`; a negative value is ignored.
    void advanceSeconds(double seconds);

    /// Sets the monotonic reading (the calendar reading moves by the same amount); a time
    /// before the current reading is ignored and gives false.
    bool set(TimePoint time);

    /// Sets the calendar reading (calendar time may be set backwards, like a system clock).
    void setWallTime(WallTimePoint time);

private:
    std::atomic<Duration::rep> _ticks;
    std::atomic<WallTimePoint::duration::rep> _wallTicks;
};

/// Installs a clock for the lifetime of this object and restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : _previous(Clock::install(&clock)) {}
    ~ScopedClock() { Clock::install(_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* _previous;
};

}  // namespace engine
