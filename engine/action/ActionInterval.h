#pragma once

#include "action/Action.h"

#include <cstdint>

namespace engine {

/// A duration of exactly 0 becomes the float epsilon, so that progress = elapsed / duration is
/// always defined; every other duration is kept as given.
float storedActionDuration(float duration);

/// The colour or opacity byte at progress `t` from `from` to `to`, truncated toward zero. An
/// eased progress can fall outside 0 to 1 (a back or Bezier ease overshoots); the byte then holds
/// at 0 or 255, and a progress that is not a number gives `from`.
std::uint8_t channelBetween(std::uint8_t from, std::uint8_t to, float t);

/// An action that runs over its duration: each step turns the elapsed time into a progress
/// between 0 and 1 and passes it to update(). The first step after a start always updates with 0.
class ActionInterval : public FiniteTimeAction {
public:
    /// Stores the duration (0 becomes the epsilon) and resets elapsed time; always true.
    bool initWithDuration(float duration);

    /// Seconds since the action was started (the first step adds nothing).
    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    /// True once the elapsed time has reached the duration.
    bool isDone() const override;
    /// Starts on `target` and resets the elapsed time and the first tick.
    void startWithTarget(Node* target) override;
    /// Adds `dt` (dropped on the first tick) and updates with the clamped progress.
    void step(float dt) override;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

}  // namespace engine
