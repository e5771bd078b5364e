#pragma once

#include "action/ActionInterval.h"
#include "action/ExtraAction.h"
#include "base/Vector.h"

#include <cstdarg>

namespace engine {

/// Runs two actions one after the other. Longer sequences are nested pairs folded from the left:
/// (((a, b), c), d). The first action takes the share `split` of the duration.
class Sequence : public ActionInterval {
public:
    /// A sequence of the two actions (retained); null when either is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    /// A sequence of the actions up to the terminating null; null when the first is null. A lone
    /// action is paired with the filler.
    static Sequence* create(FiniteTimeAction* action, ...);
    /// The same over an argument list that follows `action`.
    static Sequence* createWithVariableList(FiniteTimeAction* action, va_list args);
    /// A sequence of the vector's actions in order; null for an empty vector.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);

    ~Sequence() override;

    /// Duration = the sum of the two (0 becomes the epsilon); false when either is null.
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    /// The reverses of second and first, in that order; null when either has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    /// Stops the inner action that ran last.
    void stop() override;
    /// Runs the inner action whose part of the duration `t` falls in, finishing or rewinding
    /// the other one when `t` crossed the split.
    void update(float t) override;

private:
    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    float _split = 0.0f;
    int _last = -1;
};

/// Folds a list of actions from the left into nested pairs made by
/// `Pair::createWithTwoActions`: `first`, then each action `next()` yields until it yields null.
/// A lone action is paired with the filler; a null `first` gives null.
template <typename Pair, typename Next>
Pair* foldActionPairs(FiniteTimeAction* first, Next&& next)
{
    if (!first) return nullptr;
    FiniteTimeAction* second = next();
    if (!second) return Pair::createWithTwoActions(first, ExtraAction::create());
    Pair* folded = nullptr;
    for (FiniteTimeAction* left = first; second; second = next()) {
        folded = Pair::createWithTwoActions(left, second);
        left = folded;
    }
    return folded;
}

}  // namespace engine
