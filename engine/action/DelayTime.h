#pragma once

#include "action/ActionInterval.h"

namespace engine {

/// Takes its duration and changes nothing.
class DelayTime : public ActionInterval {
public:
    /// A new delay of `seconds` (0 becomes the epsilon).
    static DelayTime* create(float seconds);

    void update(float t) override;
    DelayTime* clone() const override;
    /// A delay of the same duration.
    DelayTime* reverse() const override;
};

}  // namespace engine
