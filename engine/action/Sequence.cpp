/*
 * Plays two actions in order by mapping one progress value onto the part of the duration that each
 * takes up. Starting works out the split but starts neither action; update starts each when
 * progress enters its part, and finishes or rewinds the other when progress crosses the split. The
 * index of the action that ran last links update and stop, so just that one is stopped when the
 * sequence ends early.
 */
#include "action/Sequence.h"

#include "base/Log.h"

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createWithInitializer<Sequence>(
        [=](Sequence* sequence) { return sequence->initWithTwoActions(first, second); });
}

Sequence* Sequence::create(FiniteTimeAction* action, ...)
{
    va_list args;
    va_start(args, action);
    Sequence* sequence = createWithVariableList(action, args);
    va_end(args);
    return sequence;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action, va_list args)
{
    // The list is captured by reference so that each call moves on to the next argument; the
    // caller's list must end with a null pointer of the action type.
    return foldActionPairs<Sequence>(action, [&args]() { return va_arg(args, FiniteTimeAction*); });
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    std::size_t index = 1;
    // Element 0 is passed as the first action, so the index starts at 1. The fold ends when at()
    // yields null.
    return foldActionPairs<Sequence>(actions.at(0), [&]() { return actions.at(index++); });
}

Sequence::~Sequence()
{
    safeRelease(_actions[0]);
    safeRelease(_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second) {
        log("Sequence: an action of the pair is null");
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    assignRetained(_actions[0], first);
    assignRetained(_actions[1], second);
    return true;
}

Sequence* Sequence::clone() const
{
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Durations of 1 and 3 give a split of 0.25; a progress of 0.5 is then (0.5 - 0.25) / 0.75, a
    // third of the second action.
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop()
{
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    int found = 0;
    float localProgress = 0.0f;
    if (t < _split) {
        // With a split of 0 this branch is reached only by a negative t; the first action has no
        // length, so it counts as complete and the division by 0 is avoided.
        localProgress = _split != 0.0f ? t / _split : 1.0f;
        if (_last == 1) {
            // Going backwards: rewind the second action.
            _actions[1]->update(0.0f);
            _actions[1]->stop();
        }
    } else {
        found = 1;
        // A split of 1 leaves the second action no length, so it goes straight to its end.
        localProgress = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
        if (_last == -1) {
            // The first action never ran: run it to its end at once.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // A frame rarely lands exactly on the split, so the first action is brought to its end
            // value before it is stopped.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
        // Something the first action called back may have stopped the sequence: the second
        // one never starts.
        if (_last != 1 && stoppedDuringStep()) return;
    }

    FiniteTimeAction* action = _actions[found];
    // An action that is already done is not updated again while progress stays in its part.
    if (found == _last && action->isDone()) return;
    if (found != _last) action->startWithTarget(_target);
    action->update(localProgress);
    _last = found;
}

}  // namespace engine
