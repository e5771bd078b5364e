#pragma once

#include "action/ActionInterval.h"

namespace game {

/// An interval action that runs a wrapped action again and again while it lasts: each time its
/// progress passes another (inner duration / own duration), the inner action completes and
/// starts over. Around a CallFunc (duration 0) the function runs on every frame.
class CallBackAction : public engine::ActionInterval {
public:
    /// A new action running `inner` (retained) for `duration` seconds; null when `inner` is
    /// null or memory runs out.
    static CallBackAction* create(engine::FiniteTimeAction* inner, float duration);

    ~CallBackAction() override;

    /// A new action of the same duration sharing the same inner action.
    CallBackAction* clone() const override;
    /// Null: the action has no reverse.
    CallBackAction* reverse() const override { return nullptr; }
    /// Starts the interval and the inner action on `target`.
    void startWithTarget(engine::Node* target) override;
    /// Completes and restarts the inner action once when `t` reached the next threshold.
    void update(float t) override;

    engine::FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    bool initWithAction(engine::FiniteTimeAction* inner, float duration);
    float repeatStep() const;

    engine::FiniteTimeAction* _inner = nullptr;
    float _nextThreshold = 0.0f;
};

}  // namespace game
