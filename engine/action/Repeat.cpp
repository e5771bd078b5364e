#include "action/Repeat.h"

#include "action/ActionInstant.h"
#include "base/Log.h"

#include <cmath>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, std::uint32_t times)
{
    return createWithInitializer<Repeat>([=](Repeat* repeat) { return repeat->initWithAction(action, times); });
}

Repeat::~Repeat() { safeRelease(_innerAction); }

bool Repeat::initWithAction(FiniteTimeAction* action, std::uint32_t times)
{
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    initWithDuration(action->getDuration() * static_cast<float>(times));
    // An instant action keeps its full count: every repetition performs it once.
    _times = times;
    assignRetained(_innerAction, action);
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

Repeat* Repeat::clone() const
{
    FiniteTimeAction* inner = _innerAction->clone();
    return inner ? create(inner, _times) : nullptr;
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* inner = _innerAction->reverse();
    return inner ? create(inner, _times) : nullptr;
}

bool Repeat::isDone() const { return _total == _times; }

float Repeat::repetitionShare() const { return _innerAction->getDuration() / _duration; }

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    _nextSplit = repetitionShare();
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

bool Repeat::completeRepetition()
{
    _innerAction->update(1.0f);
    ++_total;
    _innerAction->stop();
    // Stopped by something the repetition called back: no next one starts.
    if (stoppedDuringStep()) return false;
    _innerAction->startWithTarget(_target);
    _nextSplit = repetitionShare() * static_cast<float>(_total + 1);
    return true;
}

void Repeat::update(float t)
{
    // Nothing to repeat: the inner action never runs (it would otherwise get its start).
    if (_times == 0) return;
    if (t < _nextSplit) {
        _innerAction->update(std::fmod(static_cast<float>(_times) * t, 1.0f));
        return;
    }
    while (t > _nextSplit && _total < _times) {
        if (!completeRepetition()) return;
    }
    // The shares of the repetitions can add up to a hair under 1: the loop then completed the
    // last repetition already, and the restarted action must not play it once more.
    const bool lastCompleted = _total == _times;
    if (t >= 1.0f && _total < _times) ++_total;
    if (_actionInstant) return;
    if (_total == _times) {
        if (!lastCompleted) _innerAction->update(1.0f);
        _innerAction->stop();
    } else {
        _innerAction->update(t - (_nextSplit - repetitionShare()));
    }
}

}  // namespace engine
