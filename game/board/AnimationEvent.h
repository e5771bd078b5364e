#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>

namespace game {

class BaseBall;

/// One queued board animation step (a move, fall, removal, transformation or drop out).
/// Created with one reference owned by whoever builds the batch, which passes it to the queue.
class AnimationEvent : public engine::Ref {
public:
    enum Type : std::int32_t {
        kNone = -1,
        kMove = 0,
        kFall = 1,
        kDestroy = 2,
        kTransform = 3,
        kDropOut = 4,
        kSpawnFall = 5,
    };

    /// A new event with one reference (not autoreleased).
    static AnimationEvent* make(std::int32_t type, std::int32_t column, std::int32_t row);
    AnimationEvent() = default;
    ~AnimationEvent() override;

    engine::Ref* getBall() const { return ball; }
    /// Retains the new ball and releases the old one.
    void setBall(engine::Ref* value);
    engine::Ref* getTrajectory() const { return trajectory; }
    void setTrajectory(engine::Ref* value);
    engine::Ref* getSourceBall() const { return sourceBall; }
    void setSourceBall(engine::Ref* value);

    std::int32_t type = kNone;
    std::int32_t column = -1;
    std::int32_t row = -1;
    std::int32_t targetColumn = -1;
    std::int32_t targetRow = -1;
    bool hitsCell = false;
    /// The chain step of the batch (read from its first event); above 0 the batch ends with
    /// the clearing sound.
    std::int32_t comboChain = 0;
    bool reflectorHit = false;
    std::int64_t score = 0;
    /// The event costs points instead: a ball it removes or transforms scores -500 (a minus ball
    /// cleared in a line).
    bool penalty = false;
    std::int32_t delay = 0;
    std::int32_t sourceDelay = 0;
    std::int32_t newKind = 0;
    BaseBall* origin = nullptr;
    float speed = 1.0f;
    std::string name;
    std::int32_t newColour = -1000;
    bool resolverFlag = false;
    bool sweepHorizontal = false;
    bool sweepVertical = false;
    std::int32_t comboId = -1;

private:
    engine::Ref* ball = nullptr;
    engine::Ref* trajectory = nullptr;
    engine::Ref* sourceBall = nullptr;
};

}  // namespace game
