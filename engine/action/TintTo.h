#pragma once

#include "action/ActionInterval.h"
#include "base/Color.h"

#include <cstdint>

namespace engine {

/// Changes a node's colour to a value, channel by channel.
class TintTo : public ActionInterval {
public:
    /// A tint to (red, green, blue).
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    bool initWithDuration(float duration, const Color3B& color);

    TintTo* clone() const override;
    /// Null: a tint to a colour has no opposite.
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    /// Sets each channel to from + (to - from) × t, truncated toward zero.
    void update(float t) override;

protected:
    Color3B _to;
    Color3B _from;
};

}  // namespace engine
