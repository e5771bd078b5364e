#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

namespace engine {
class MotionStreak;
class Sprite;
}  // namespace engine

namespace game {

/// The short comet between two board cells: a small head picture flies in a straight line for
/// 0.24 s with a fading ribbon behind it, then the effect removes itself. Lives on the board
/// field's effect node.
class MotionStreakEffect : public engine::Node {
public:
    /// Seconds of the flight.
    static constexpr float kFlightSeconds = 0.24f;

    /// Starts a flight between the centres of the cells whose corners are (fromX, fromY) and
    /// (toX, toY), on the live field's effect node; variant 1 takes the second picture pair.
    /// Null when no field is alive. Missing pictures are logged once and leave the part out.
    static MotionStreakEffect* create(int tag, int variant, float fromX, float fromY, float toX, float toY);
    /// The same on a node of the caller's choice.
    static MotionStreakEffect* createOn(engine::Node* parent, int tag, int variant, float fromX, float fromY,
                                        float toX, float toY);

    /// Removes the effect from its parent.
    void finish();
    void update(float delta) override;

    int getEffectTag() const { return effectTag; }
    engine::Sprite* getHeadSprite() const { return content; }
    engine::MotionStreak* getStreak() const { return streak; }
    const engine::Vec2& getStart() const { return start; }
    const engine::Vec2& getEnd() const { return end; }

private:
    MotionStreakEffect() = default;
    void build(int variant);

    int effectTag = 0;
    engine::Vec2 start;
    engine::Vec2 end;
    engine::Sprite* content = nullptr;
    engine::MotionStreak* streak = nullptr;
    engine::Node* head = nullptr;
};

}  // namespace game
