#pragma once

#include <cstdint>
#include <vector>

#include "base/Ref.h"

namespace engine {
class ActionInterval;
}

namespace engine::studio {

/// One key frame of an older JSON layout's widget animation: a target value on a timeline of
/// frame indices that turns into the engine action moving a node there, eased by its tween
/// type code. The five kinds (ActionFrameKinds.h) each hold one value.
class ActionFrame : public Ref {
public:
    /// Frame kinds, stored in `frameType`.
    enum Type : std::int32_t { Move = 0, Scale = 1, Rotation = 2, Tint = 3, Fade = 4 };

    ~ActionFrame() override = default;

    /// The action towards this frame's value lasting `duration` seconds, autoreleased; the base
    /// class logs that it has none and returns null.
    virtual ActionInterval* getAction(float duration);
    /// The same, starting from `sourceFrame` (may be null); `getAction(duration)` unless a
    /// kind turns relatively from its source.
    virtual ActionInterval* getAction(float duration, ActionFrame* sourceFrame);
    /// Replaces the easing parameters with a copy of `parameters`.
    virtual void setEasingParameter(const std::vector<float>& parameters);
    /// `action` wrapped in the ease of `easingType`: the action itself for code 0 and for codes
    /// outside -1..30, and for the Bezier code -1 with fewer than four parameters; null for null.
    virtual ActionInterval* getEasingAction(ActionInterval* action);

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setEasingType(int easingType) { _easingType = easingType; }
    int getEasingType() const { return _easingType; }
    int getFrameType() const { return _frameType; }
    const std::vector<float>& getEasingParameter() const { return _easingParams; }

protected:
    explicit ActionFrame(Type type) : _frameType(type) {}

    std::int32_t _frameType;
    std::int32_t _frameIndex = 0;
    std::int32_t _easingType = 0;
    std::vector<float> _easingParams;
};

}  // namespace engine::studio
