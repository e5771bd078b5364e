#pragma once

#include "action/ActionInterval.h"

#include <cstdint>

namespace engine {

/// Runs an action a given number of times, restarting it for each repetition.
class Repeat : public ActionInterval {
public:
    /// A repeat of `action` (retained) `times` times; null when `action` is null.
    static Repeat* create(FiniteTimeAction* action, std::uint32_t times);

    ~Repeat() override;

    /// Duration = the inner duration × times (0 becomes the epsilon); false for a null action.
    bool initWithAction(FiniteTimeAction* action, std::uint32_t times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    std::uint32_t getTimes() const { return _times; }

    Repeat* clone() const override;
    /// A repeat of the inner action's reverse; null when it has none.
    Repeat* reverse() const override;
    /// True once every repetition has completed.
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    /// Stops the inner action.
    void stop() override;
    /// Completes each repetition whose end `t` has passed, then gives the running one its
    /// progress.
    void update(float t) override;

private:
    /// Share of the whole duration that one repetition takes.
    float repetitionShare() const;
    /// Ends the running repetition and starts the next one (`total` + 1 completed); false, with
    /// no next one started, when the repetition stopped the repeat.
    bool completeRepetition();

    std::uint32_t _times = 0;
    std::uint32_t _total = 0;
    float _nextSplit = 0.0f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

}  // namespace engine
