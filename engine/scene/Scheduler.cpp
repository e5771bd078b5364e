/*
 * Runs per-frame callbacks, interval timers and queued functions from one update call. Per-frame
 * entries sit in three lists by the sign of their priority, timers in one element per target, and
 * an index by target leads to each. Callbacks may unschedule while a pass runs, so removals wait
 * where a loop still needs the object: per-frame entries are marked and erased after the loops,
 * while a running timer or its element is kept until the loop leaves it. Queued functions run
 * last, once the update lock is off.
 */
#include "scene/Scheduler.h"

#include <algorithm>
#include <utility>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Timer

void Timer::setupTimer(float interval, std::uint32_t repeat, float delay)
{
    // -1 marks a timer whose clock has not started: its first update only sets the time to zero
    // and drops that dt.
    _elapsed = -1.0f;
    _interval = interval;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
    _timesExecuted = 0;
}

bool Timer::fire(float dt)
{
    trigger(dt);
    ++_timesExecuted;
    if (_unscheduled) {
        return false;  // the callback removed its own timer: it must not fire again
    }
    // The first run is not a repeat: with _repeat 2 the count reaches 3 before the test holds, so
    // the callback runs three times.
    if (!_runForever && _timesExecuted > _repeat) {
        cancel();
        return false;
    }
    return true;
}

void Timer::update(float dt)
{
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;

    if (_useDelay) {
        if (_elapsed < _delay) {
            return;
        }
        // Time beyond the delay counts towards the first interval: with a delay of 1 and 1.25
        // elapsed, the callback gets 1 and 0.25 is carried on.
        _elapsed -= _delay;
        _useDelay = false;
        if (!fire(_delay)) {
            return;
        }
    }

    // A long frame is made up in fixed steps: interval 0.25 with 0.625 elapsed fires twice and
    // keeps 0.125. An interval of 0 takes all the elapsed time as one step; the test for _elapsed
    // <= 0 then ends the loop, which a step of 0 would otherwise repeat for ever.
    const float step = _interval > 0.0f ? _interval : _elapsed;
    while (_elapsed >= step) {
        _elapsed -= step;
        if (!fire(step) || _elapsed <= 0.0f) {
            return;
        }
    }
}

// The target is held as a plain pointer without a reference, so it must be unscheduled before it
// is destroyed.
bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector,
                                           Ref* target, float interval, std::uint32_t repeat,
                                           float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimer(interval, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt)
{
    if (_target && _selector) {
        (_target->*_selector)(dt);
    }
}

void TimerTargetSelector::cancel()
{
    if (_scheduler) {
        _scheduler->unschedule(_selector, _target);
    }
}

// ---------------------------------------------------------------------------------------------
// Scheduler: construction

Scheduler::Scheduler()
{
    _functionsToPerform.reserve(30);
}

Scheduler::~Scheduler()
{
    unscheduleAll();
}

// ---------------------------------------------------------------------------------------------
// Per-frame updates

Scheduler::UpdateList& Scheduler::listForPriority(int priority)
{
    if (priority < 0) return _updatesNegative;
    if (priority == 0) return _updatesZero;
    return _updatesPositive;
}

void Scheduler::schedulePerFrame(const std::function<void(float)>& callback, void* target,
                                 int priority, bool paused)
{
    if (!target || !callback) return;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) {
        UpdateEntry& entry = *found->second.entry;
        // A target has one entry at most. With the same priority, or during a pass, the old entry
        // is revived with the new paused state and keeps its callback and priority; moving it
        // would mean an erase while runUpdateList holds iterators.
        if (entry.priority == priority || _updateLocked) {
            entry.markedForDeletion = false;
            entry.paused = paused;
            return;
        }
        eraseUpdate(target);
    }
    insertUpdate(callback, target, priority, paused);
}

void Scheduler::insertUpdate(const std::function<void(float)>& callback, void* target,
                             int priority, bool paused)
{
    UpdateList& list = listForPriority(priority);
    // Before the first entry of strictly greater priority: equal priorities keep their order.
    auto position = priority == 0 ? list.end()
                                  : std::find_if(list.begin(), list.end(), [priority](const UpdateEntry& e) {
                                        return e.priority > priority;
                                    });
    auto entry = list.insert(position, UpdateEntry{callback, target, priority, paused, false});
    _updateIndex[target] = UpdateLocation{&list, entry};
}

void Scheduler::eraseUpdate(void* target)
{
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    found->second.list->erase(found->second.entry);
    _updateIndex.erase(found);
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target) return;
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    // During a pass the entry may be the one whose callback is running, so it stays until
    // removeMarkedUpdates.
    if (_updateLocked) {
        found->second.entry->markedForDeletion = true;
    } else {
        eraseUpdate(target);
    }
}

// ---------------------------------------------------------------------------------------------
// Selector timers

Scheduler::TimerElement* Scheduler::findTimerElement(const void* target) const
{
    auto found = _timerIndex.find(target);
    return found == _timerIndex.end() ? nullptr : &*found->second;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, std::uint32_t repeat,
                         float delay, bool paused)
{
    if (!selector || !target) return;

    TimerElement* element = findTimerElement(target);
    if (!element) {
        _timerElements.push_back(TimerElement{});
        auto inserted = std::prev(_timerElements.end());
        inserted->target = target;
        inserted->paused = paused;
        inserted->timers.reserve(10);
        _timerIndex[target] = inserted;
        element = &*inserted;
    }

    for (Timer* timer : element->timers) {
        auto* existing = static_cast<TimerTargetSelector*>(timer);
        if (existing->getSelector() == selector) {
            // A selector has one timer per target: scheduling it again passes on only the
            // interval, and the new repeat and delay are not used.
            existing->setInterval(interval);
            return;
        }
    }

    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    element->timers.push_back(timer);  // keeps the creation reference
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const
{
    const TimerElement* element = findTimerElement(target);
    if (!element || !selector) return false;
    return std::any_of(element->timers.begin(), element->timers.end(), [selector](Timer* timer) {
        return static_cast<TimerTargetSelector*>(timer)->getSelector() == selector;
    });
}

// With timers A, B, C and B running at index 1, removing A moves B to 0 and the index from 1 to 0,
// so the loop's increment lands on C. Outside a pass the index is stale, and runTimersOf resets
// it.
void Scheduler::removeTimerAt(TimerElement& element, std::size_t index)
{
    Timer* timer = element.timers[index];
    if (timer == element.currentTimer && !element.currentTimerSalvaged) {
        timer->retain();  // the running loop releases it when its update returns
        element.currentTimerSalvaged = true;
    }
    // Set before the release, which may destroy the timer; fire reads the flag to stop after its
    // callback.
    timer->_unscheduled = true;
    element.timers.erase(element.timers.begin() + static_cast<std::ptrdiff_t>(index));
    timer->release();
    // Keep the running loop on the timer that followed the removed one.
    if (element.timerIndex >= static_cast<int>(index)) {
        --element.timerIndex;
    }
}

void Scheduler::removeTimerElementIfEmpty(TimerElementList::iterator element)
{
    if (!element->timers.empty()) return;
    if (_currentTarget == &*element) {
        _currentTargetSalvaged = true;  // freed once the running pass leaves it
        return;
    }
    _timerIndex.erase(element->target);
    _timerElements.erase(element);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!selector || !target) return;
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return;

    TimerElement& element = *found->second;
    for (std::size_t i = 0; i < element.timers.size(); ++i) {
        if (static_cast<TimerTargetSelector*>(element.timers[i])->getSelector() == selector) {
            removeTimerAt(element, i);
            removeTimerElementIfEmpty(found->second);
            // The element may be gone by now, and no second timer can have this selector, so the
            // search ends here.
            return;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target) return;
    auto found = _timerIndex.find(target);
    if (found != _timerIndex.end()) {
        TimerElement& element = *found->second;
        // Taking from the back avoids shifting. If the timer at index 1 of three is running, the
        // index goes 1, 0, -1, and the loop's increment to 0 meets an empty list.
        while (!element.timers.empty()) {
            removeTimerAt(element, element.timers.size() - 1);
        }
        removeTimerElementIfEmpty(found->second);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleUpdatesFrom(UpdateList& list, int minPriority)
{
    // Outside a pass unscheduleUpdate erases from this very list, so the targets are collected
    // before any is removed.
    std::vector<void*> targets;
    for (const UpdateEntry& entry : list) {
        if (entry.priority >= minPriority) targets.push_back(entry.target);
    }
    for (void* target : targets) {
        unscheduleUpdate(target);
    }
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Timers have no priority, so all of them go whatever minPriority is, along with the per-frame
    // entries of their targets.
    std::vector<Ref*> targetsWithTimers;
    for (const TimerElement& element : _timerElements) {
        targetsWithTimers.push_back(element.target);
    }
    for (Ref* target : targetsWithTimers) {
        unscheduleAllForTarget(target);
    }

    if (minPriority < 0) unscheduleUpdatesFrom(_updatesNegative, minPriority);
    if (minPriority <= 0) unscheduleUpdatesFrom(_updatesZero, minPriority);
    unscheduleUpdatesFrom(_updatesPositive, minPriority);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kPrioritySystem);
}

// ---------------------------------------------------------------------------------------------
// Pausing targets

void Scheduler::pauseTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target)) element->paused = true;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) found->second.entry->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target)) element->paused = false;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) found->second.entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    // The timer element's flag decides when there is one; an unknown target counts as not paused.
    if (const TimerElement* element = findTimerElement(target)) return element->paused;
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && found->second.entry->paused;
}

// ---------------------------------------------------------------------------------------------
// Functions from other threads

void Scheduler::performFunctionInEngineThread(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::runQueuedFunctions()
{
    // Spares frames with nothing queued the mutex; a function queued just after this test waits
    // for the next pass.
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire)) return;

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Swapping empties the queue under the lock and lets the functions run without it, so one
        // that queues another does not deadlock; the new one runs in the next pass.
        functions.swap(_functionsToPerform);
        _functionsToPerform.reserve(30);
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    for (const auto& function : functions) {
        function();
    }
}

// ---------------------------------------------------------------------------------------------
// One pass

void Scheduler::update(float dt)
{
    _updateLocked = true;
    if (_timeScale != 1.0f) {
        dt *= _timeScale;
    }

    runUpdateList(_updatesNegative, dt);
    runUpdateList(_updatesZero, dt);
    runUpdateList(_updatesPositive, dt);
    runTimerElements(dt);

    removeMarkedUpdates(_updatesNegative);
    removeMarkedUpdates(_updatesZero);
    removeMarkedUpdates(_updatesPositive);

    _updateLocked = false;
    _currentTarget = nullptr;

    runQueuedFunctions();
}

void Scheduler::runUpdateList(UpdateList& list, float dt)
{
    for (auto entry = list.begin(); entry != list.end();) {
        auto next = std::next(entry);  // removals only mark during a pass, so this stays valid
        if (!entry->paused && !entry->markedForDeletion) {
            entry->callback(dt);
        }
        entry = next;
    }
}

void Scheduler::runTimerElements(float dt)
{
    for (auto element = _timerElements.begin(); element != _timerElements.end();) {
        _currentTarget = &*element;
        _currentTargetSalvaged = false;

        if (!element->paused) {
            runTimersOf(*element, dt);
        }

        // Taken only after the timers ran, because a callback may have erased the element that
        // followed.
        auto next = std::next(element);
        // The list is tested again because a callback may have scheduled a new timer on this
        // element after its last one went; the element then stays.
        if (_currentTargetSalvaged && element->timers.empty()) {
            _currentTarget = nullptr;
            _timerIndex.erase(element->target);
            _timerElements.erase(element);
        }
        element = next;
    }
}

void Scheduler::runTimersOf(TimerElement& element, float dt)
{
    // The size is read each round, so a timer added by a callback is reached in the same pass;
    // that first update only starts its clock.
    for (element.timerIndex = 0; element.timerIndex < static_cast<int>(element.timers.size());
         ++element.timerIndex) {
        element.currentTimer = element.timers[static_cast<std::size_t>(element.timerIndex)];
        element.currentTimerSalvaged = false;

        element.currentTimer->update(dt);

        // Gives back the reference taken by removeTimerAt; until here update and fire could still
        // use the removed timer.
        if (element.currentTimerSalvaged) {
            element.currentTimer->release();
        }
        element.currentTimer = nullptr;
    }
}

void Scheduler::removeMarkedUpdates(UpdateList& list)
{
    for (auto entry = list.begin(); entry != list.end();) {
        auto next = std::next(entry);
        if (entry->markedForDeletion) {
            _updateIndex.erase(entry->target);
            list.erase(entry);
        }
        entry = next;
    }
}

}  // namespace engine
