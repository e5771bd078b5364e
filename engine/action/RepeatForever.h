#pragma once

#include "action/ActionInterval.h"

namespace engine {

/// Runs an interval action again and again until it is removed; the time a frame carries past
/// the end of one run goes into the next.
class RepeatForever : public ActionInterval {
public:
    /// Repeats `action` (retained); null when it is null or memory runs out.
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    /// Holds the action; false for null. The own duration stays 0.
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }

    RepeatForever* clone() const override;
    /// Repeats the inner action's reverse; null when it has none.
    RepeatForever* reverse() const override;
    /// Never done.
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    /// Steps the inner action and restarts it when it is done.
    void step(float dt) override;
    void update(float t) override;

private:
    ActionInterval* _innerAction = nullptr;
};

}  // namespace engine
