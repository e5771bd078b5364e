/*
 * Runs one retained interval action back to back: each step passes the frame's time to the inner
 * action and, once that is done, starts it again with the time left over. Cloning and reversing
 * wrap a new inner action in a new repeat. Apart from creation and destruction, the code uses the
 * inner action without a null check, so initialisation must have succeeded first.
 */
#include "action/RepeatForever.h"

#include "base/Log.h"

#include <cmath>

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createWithInitializer<RepeatForever>([=](RepeatForever* repeat) { return repeat->initWithAction(action); });
}

RepeatForever::~RepeatForever() { safeRelease(_innerAction); }

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    assignRetained(_innerAction, action);
    return true;
}

RepeatForever* RepeatForever::clone() const
{
    ActionInterval* inner = _innerAction->clone();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* inner = _innerAction->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    // A run that stopped the repeat from inside is not started again.
    if (!_innerAction->isDone() || stoppedDuringStep()) return;
    const float innerDuration = _innerAction->getDuration();
    float overshoot = _innerAction->getElapsed() - innerDuration;
    // Whole runs that a long frame skipped are dropped: with a duration of 1 and 3.25 elapsed, the
    // overshoot of 2.25 becomes 0.25.
    if (overshoot > innerDuration) overshoot = std::fmod(overshoot, innerDuration);
    _innerAction->startWithTarget(_target);
    _innerAction->step(0.0f);
    if (stoppedDuringStep()) return;
    _innerAction->step(overshoot);
}

void RepeatForever::update(float /*t*/) {}

}  // namespace engine
