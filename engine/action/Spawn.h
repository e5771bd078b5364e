#pragma once

#include "action/ActionInterval.h"
#include "base/Vector.h"

#include <cstdarg>

namespace engine {

/// Runs two actions at the same time. The shorter one is followed by a delay so that both last
/// the spawn's duration. Longer spawns are nested pairs folded from the left.
class Spawn : public ActionInterval {
public:
    /// A spawn of the two actions; null when either is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    /// A spawn of the actions up to the terminating null; null when the first is null.
    static Spawn* create(FiniteTimeAction* action, ...);
    /// The same over an argument list that follows `action`.
    static Spawn* createWithVariableList(FiniteTimeAction* action, va_list args);
    /// A spawn of the vector's actions; null for an empty vector.
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);

    ~Spawn() override;

    /// Duration = the longer of the two (0 becomes the epsilon); the shorter one is padded with
    /// a delay. False when either is null.
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    /// The reverses of both; null when either has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Updates both actions with `t`.
    void update(float t) override;

private:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

}  // namespace engine
