#pragma once

#include "base/Ref.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler;

/// A member function of a target that a selector timer calls with the delta time in seconds.
using SEL_SCHEDULE = void (Ref::*)(float);

/// Turns `&Class::method` (a `void (float)` member of a `Ref` subclass) into a `SEL_SCHEDULE`.
template <typename T>
SEL_SCHEDULE scheduleSelector(void (T::*method)(float))
{
    return static_cast<SEL_SCHEDULE>(method);
}

/// Repeat count meaning "fire until unscheduled".
constexpr std::uint32_t kRepeatForever = 0xFFFFFFFEu;

/// Priority of the update that runs before every other one (the action manager's).
constexpr int kPrioritySystem = INT32_MIN;

/// One timer: fires its callback every `interval` seconds, `repeat + 1` times (or forever),
/// after an optional `delay`. Its scheduler owns it; it does not retain its target.
class Timer : public Ref {
public:
    /// Advances the timer by `dt` seconds and fires it as often as the elapsed time allows.
    /// The first call only starts the clock.
    void update(float dt);

    /// Calls the callback with `dt`.
    virtual void trigger(float dt) = 0;
    /// Removes the timer from its scheduler.
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    float getElapsed() const { return _elapsed; }
    std::uint32_t getTimesExecuted() const { return _timesExecuted; }
    std::uint32_t getRepeat() const { return _repeat; }
    float getDelay() const { return _delay; }
    bool isRunningForever() const { return _runForever; }

protected:
    Timer() = default;

    /// Stores the timing parameters; `repeat == kRepeatForever` runs forever.
    void setupTimer(float interval, std::uint32_t repeat, float delay);

    /// Fires once with `dt`; returns false when the repeat count is used up (the timer is then
    /// cancelled and must not be touched again in this update).
    bool fire(float dt);

    Scheduler* _scheduler = nullptr;

private:
    friend class Scheduler;

    bool _unscheduled = false;  // set by the scheduler when it drops the timer
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    std::uint32_t _timesExecuted = 0;
    std::uint32_t _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

/// A timer that calls a member function of a `Ref` target.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    /// Binds the timer; always returns true.
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                          float interval, std::uint32_t repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }
    Ref* getTarget() const { return _target; }

    /// Calls the selector on the target with `dt` when both are set.
    void trigger(float dt) override;
    /// Unschedules this selector of this target from the owning scheduler.
    void cancel() override;

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

/// The director's clock service. Once per frame (unless the director is paused) `update`
/// runs, in this order: per-frame updates by priority (negative, zero, positive; equal
/// priorities in scheduling order), then the selector timers of each target in the order the
/// targets were first scheduled, then the functions handed over by other threads.
///
/// Every operation except `performFunctionInEngineThread` belongs to the engine thread.
/// Removing updates or timers during a pass is safe: entries are marked and freed afterwards.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    /// Multiplies every delta time by `scale` (1 by default).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    /// Runs one frame's pass with `dt` seconds.
    void update(float dt);

    /// Calls `selector` on `target` every `interval` seconds (0 = every frame), `repeat + 1`
    /// times (`kRepeatForever` for ever), the first time after `delay` seconds. Scheduling a
    /// selector the target already has only changes that timer's interval. A target new to
    /// the scheduler starts `paused` or not; an existing one keeps its paused state.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, std::uint32_t repeat,
                  float delay, bool paused);
    /// The same, repeating for ever without delay.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    /// Removes the target's timer with that selector; null arguments are ignored.
    void unschedule(SEL_SCHEDULE selector, Ref* target);

    /// Whether the target has a timer with that selector.
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    /// Calls `target->update(dt)` once per frame at `priority` (lower runs earlier).
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }

    /// Calls `callback` once per frame at `priority` for `target`. A target that already has
    /// an update keeps its callback; at the same priority only its paused flag is refreshed,
    /// at another priority it is moved (except during a pass, when the priority stays). A null
    /// target or an empty callback is ignored.
    void schedulePerFrame(const std::function<void(float)>& callback, void* target, int priority,
                          bool paused);

    /// Removes the target's per-frame update; null is ignored.
    void unscheduleUpdate(void* target);

    /// Removes every timer of the target and its per-frame update; null is ignored.
    void unscheduleAllForTarget(void* target);

    /// Removes every timer, and every per-frame update with priority >= `minPriority`
    /// (targets that have timers lose their update whatever its priority).
    void unscheduleAllWithMinPriority(int minPriority);

    /// Removes everything, including the system-priority update.
    void unscheduleAll();

    /// Freezes the target's timers and update; no effect on other targets.
    void pauseTarget(void* target);
    /// Lets the target's timers and update run again where they stopped.
    void resumeTarget(void* target);
    /// Whether the target's timers (or, without timers, its update) are paused; false when
    /// the target has neither.
    bool isTargetPaused(void* target) const;

    /// Queues `function` to run on the engine thread at the end of the next pass. Safe from
    /// any thread; functions run in the order they were queued.
    void performFunctionInEngineThread(std::function<void()> function);

private:
    struct UpdateEntry {
        std::function<void(float)> callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    using UpdateList = std::list<UpdateEntry>;
    struct UpdateLocation {
        UpdateList* list;
        UpdateList::iterator entry;
    };

    struct TimerElement {
        Ref* target = nullptr;
        std::vector<Timer*> timers;  // retained
        int timerIndex = 0;
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };
    using TimerElementList = std::list<TimerElement>;

    UpdateList& listForPriority(int priority);
    void insertUpdate(const std::function<void(float)>& callback, void* target, int priority,
                      bool paused);
    void eraseUpdate(void* target);
    void runUpdateList(UpdateList& list, float dt);
    void runTimerElements(float dt);
    void runTimersOf(TimerElement& element, float dt);
    void removeMarkedUpdates(UpdateList& list);
    void runQueuedFunctions();
    void removeTimerAt(TimerElement& element, std::size_t index);
    void removeTimerElementIfEmpty(TimerElementList::iterator element);
    void unscheduleUpdatesFrom(UpdateList& list, int minPriority);
    TimerElement* findTimerElement(const void* target) const;

    float _timeScale = 1.0f;
    UpdateList _updatesNegative;
    UpdateList _updatesZero;
    UpdateList _updatesPositive;
    std::unordered_map<void*, UpdateLocation> _updateIndex;

    TimerElementList _timerElements;
    std::unordered_map<const void*, TimerElementList::iterator> _timerIndex;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
    // Set under the mutex when the queue gains work; lets a pass skip the lock when idle.
    std::atomic<bool> _hasFunctionsToPerform{false};
};

}  // namespace engine
