#pragma once

#include "action/Action.h"

namespace engine {

/// An empty action of duration 0: the filler that pairs a lone action in a sequence or spawn.
class ExtraAction : public FiniteTimeAction {
public:
    /// A new filler; null when memory runs out.
    static ExtraAction* create();

    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void step(float dt) override;
    void update(float t) override;
};

}  // namespace engine
