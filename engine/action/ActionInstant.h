#pragma once

#include "action/Action.h"

namespace engine {

/// An action that happens at one moment: its single step updates with progress 1, and it is
/// always done, so the manager removes it after that step. Its duration is 0.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    /// Ignores `dt` and updates with progress 1.
    void step(float dt) override;

};

}  // namespace engine
