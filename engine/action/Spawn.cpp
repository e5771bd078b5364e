#include "action/Spawn.h"

#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "base/Log.h"

#include <algorithm>

namespace engine {

namespace {
namespace spawn {

/// `action` followed by a delay that brings it up to `duration`.
FiniteTimeAction* paddedTo(FiniteTimeAction* action, float duration)
{
    return Sequence::createWithTwoActions(action, DelayTime::create(duration - action->getDuration()));
}

}  // namespace spawn
}  // namespace

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return createWithInitializer<Spawn>([=](Spawn* spawn) { return spawn->initWithTwoActions(one, two); });
}

Spawn* Spawn::create(FiniteTimeAction* action, ...)
{
    va_list args;
    va_start(args, action);
    Spawn* spawn = createWithVariableList(action, args);
    va_end(args);
    return spawn;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action, va_list args)
{
    return foldActionPairs<Spawn>(action, [&args]() { return va_arg(args, FiniteTimeAction*); });
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    std::size_t index = 1;
    return foldActionPairs<Spawn>(actions.at(0), [&]() { return actions.at(index++); });
}

Spawn::~Spawn()
{
    safeRelease(_one);
    safeRelease(_two);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) {
        log("Spawn: an action of the pair is null");
        return false;
    }
    const float oneDuration = one->getDuration();
    const float twoDuration = two->getDuration();
    initWithDuration(std::max(oneDuration, twoDuration));
    if (oneDuration > twoDuration) {
        two = spawn::paddedTo(two, oneDuration);
    } else if (twoDuration > oneDuration) {
        one = spawn::paddedTo(one, twoDuration);
    } else if (oneDuration == 0.0f) {
        // Two instant actions: each is updated at every frame of the spawn, so alone they would
        // be performed on its first frame and again on its last; behind a delay each runs once.
        one = spawn::paddedTo(one, 0.0f);
        two = spawn::paddedTo(two, 0.0f);
    }
    if (!one || !two) return false;
    assignRetained(_one, one);
    assignRetained(_two, two);
    return true;
}

Spawn* Spawn::clone() const { return createWithTwoActions(_one->clone(), _two->clone()); }

Spawn* Spawn::reverse() const { return createWithTwoActions(_one->reverse(), _two->reverse()); }

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    _one->update(t);
    // Stopped by something the first action called back: the second one is left as it is.
    if (stoppedDuringStep()) return;
    _two->update(t);
}

}  // namespace engine
