#pragma once

#include "action/ActionInterval.h"

#include <cstdint>

namespace engine {

/// Changes a node's opacity to a value.
class FadeTo : public ActionInterval {
public:
    /// A fade to `opacity`.
    static FadeTo* create(float duration, std::uint8_t opacity);

    bool initWithDuration(float duration, std::uint8_t opacity);

    /// The opacity the node had when the fade started.
    std::uint8_t getFromOpacity() const { return _fromOpacity; }

    FadeTo* clone() const override;
    /// Null: a fade to a value has no opposite.
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    /// Sets from + (to - from) × t, truncated toward zero.
    void update(float t) override;

protected:
    std::uint8_t _toOpacity = 0;
    std::uint8_t _fromOpacity = 0;
};

/// Shared by FadeIn and FadeOut: fades to a fixed opacity, or back to the start opacity of the
/// fade it was reversed from.
class LinkedFade : public FadeTo {
public:
    ~LinkedFade() override;

    /// Makes the fade return to the start opacity of `linked` (retained until this fade goes).
    void setReverseAction(FadeTo* linked);
    void startWithTarget(Node* target) override;

protected:
    /// The opacity to fade to when no reversed fade is linked.
    virtual std::uint8_t defaultTargetOpacity() const = 0;

    FadeTo* _reverseAction = nullptr;
};

/// Fades a node in to full opacity.
class FadeIn : public LinkedFade {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override { return create(_duration); }
    /// A FadeOut back to the opacity this fade started from.
    FadeTo* reverse() const override;

protected:
    std::uint8_t defaultTargetOpacity() const override { return 255; }
};

/// Fades a node out to full transparency.
class FadeOut : public LinkedFade {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override { return create(_duration); }
    /// A FadeIn back to the opacity this fade started from.
    FadeTo* reverse() const override;

protected:
    std::uint8_t defaultTargetOpacity() const override { return 0; }
};

}  // namespace engine
