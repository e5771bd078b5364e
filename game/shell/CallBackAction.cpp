/*
 * Repeats an inner action inside an interval by comparing the interval's progress with a moving
 * threshold. startWithTarget must run before update, because it sets the first threshold and
 * starts the inner action that update completes and restarts.
 */
#include "CallBackAction.h"

namespace game {

CallBackAction* CallBackAction::create(engine::FiniteTimeAction* inner, float duration)
{
    if (inner == nullptr) {
        return nullptr;
    }
    return engine::createWithInitializer<CallBackAction>(
        [&](CallBackAction* action) { return action->initWithAction(inner, duration); });
}

bool CallBackAction::initWithAction(engine::FiniteTimeAction* inner, float duration)
{
    if (!initWithDuration(duration)) {
        return false;
    }
    // This reference is released in the destructor, which lets clones share one inner action.
    inner->retain();
    _inner = inner;
    return true;
}

CallBackAction::~CallBackAction()
{
    if (_inner != nullptr) {
        _inner->release();
    }
}

CallBackAction* CallBackAction::clone() const
{
    return create(_inner, _duration);
}

float CallBackAction::repeatStep() const
{
    // An inner action of 0.5 seconds within 2 seconds gives 0.25, so the thresholds are 0.25, 0.5,
    // 0.75 and 1.
    return _inner->getDuration() / _duration;
}

void CallBackAction::startWithTarget(engine::Node* target)
{
    _nextThreshold = repeatStep();
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void CallBackAction::update(float t)
{
    if (t < _nextThreshold) {
        return;
    }
    _inner->update(1.0f);
    _inner->stop();
    _inner->startWithTarget(_target);
    _nextThreshold += repeatStep();
}

}  // namespace game
