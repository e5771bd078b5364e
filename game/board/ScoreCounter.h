#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Vec2;
}  // namespace engine

namespace game {

class AnimationEvent;
class BaseBall;
class BubbleCell;

/// The points of one animation event in the current step.
struct ScoreCounterStruct {
    /// The event's combination number in decimal, empty when it has none.
    std::string comboName;
    std::int64_t points = 0;
    /// The colour of the ball concerned, 0 when there is none.
    std::int32_t colour = 0;
    /// Where the number rises, in the floating words layer's coordinates (a cell's lower-left
    /// corner).
    std::int32_t x = 0;
    std::int32_t y = 0;
    /// The event's display delay.
    std::int32_t delay = 0;
    /// The points replace what other sources add for the same event and change no more.
    bool fixed = false;
};

/// Collects the points one step of the board's animation earns, from the balls it destroys or
/// transforms and from the obstacle layers the removed balls damage, one entry per animation
/// event, so that one event makes one number on screen. At the end of the step it hands the
/// entries to the floating score queue, which shows them and adds them to the score. The
/// gameplay layer makes one; it works only through the board's events.
class ScoreCounter {
public:
    /// Points of a damaged obstacle layer.
    static constexpr std::int64_t kCellDamagePoints = 1000;
    /// Points of a ball whose event carries the penalty.
    static constexpr std::int64_t kPenaltyPoints = -500;

    /// Subscribes to "ball_state_change", "cell_passability_change" and the board bus's
    /// "score_flow_step_start" and "score_flow_step_end".
    ScoreCounter();
    /// Unsubscribes and releases the events it holds.
    ~ScoreCounter();
    ScoreCounter(const ScoreCounter&) = delete;
    ScoreCounter& operator=(const ScoreCounter&) = delete;

    /// A ball changed state because of `event` (null ball or event: nothing).
    void onBallChanged(BaseBall* ball, AnimationEvent* event);
    /// `cell` lost a layer of `previousKind` because of `event` (null cell: nothing).
    void onCellDamaged(BubbleCell* cell, AnimationEvent* event, std::int32_t previousKind);
    /// Forgets the entries of the previous step.
    void onStepStart();
    /// Hands every entry, in the order their events first scored, to the floating score queue.
    void onStepEnd();

    /// The entries of the current step, in the order their events first scored.
    const std::vector<std::pair<AnimationEvent*, ScoreCounterStruct>>& getEntries() const { return entries; }

private:
    void add(AnimationEvent* event, const ScoreCounterStruct& entry);
    void clear();

    // Each key holds a reference to its event. Kept in first-scored order: the order decides
    // the colour of a grouped number and how a penalty merges with the group.
    std::vector<std::pair<AnimationEvent*, ScoreCounterStruct>> entries;
    engine::EventListenerCustom* ballListener = nullptr;
    engine::EventListenerCustom* cellListener = nullptr;
    engine::EventListenerCustom* stepStartListener = nullptr;
    engine::EventListenerCustom* stepEndListener = nullptr;
};

}  // namespace game
