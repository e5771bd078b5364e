#pragma once

#include "shell/BubblePosition.h"

#include "scene/Node.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class BaseBall;

/// One step of a trajectory.
struct TrajectoryItem {
    enum Kind : std::int32_t { kEnter = 0, kMove = 1, kLanding = 4, kPortal = 5 };
    std::int32_t kind;
    BubblePosition position;
};

/// The whole fall of one ball after a move: one step per simulation pass from the pass in which
/// the ball first moves, so all balls keep step. Every step is shorter than the one before.
/// Never added to the scene; its waiting ticks run on the field.
class BallTrajectory : public engine::Node {
public:
    static constexpr float kStartSpeed = 0.8f;
    static constexpr float kSpeedStep = 0.42f;
    static constexpr float kWaitTick = 0.15f;

    /// A new autoreleased trajectory retaining the ball; null on failure.
    static BallTrajectory* create(BaseBall* ball, std::int32_t startDelay);
    ~BallTrajectory() override;

    BaseBall* getBall() const { return ball; }
    void setBall(BaseBall* value);
    /// Appends a step; without a position the step stays at the last step's position.
    void addStep(std::int32_t kind, BubblePosition position);
    void addStep(std::int32_t kind);
    /// The step appended last, or null.
    const TrajectoryItem* getLastStep() const { return lastStep; }
    /// The steps still to play.
    const std::vector<std::unique_ptr<TrajectoryItem>>& getSteps() const { return steps; }
    std::int32_t getStartDelay() const { return startDelay; }
    /// Starts (or, after a waiting tick, continues) the trajectory.
    void start();

    /// Seconds of the step that starts at `speed`.
    static float stepDuration(float speed) { return 0.12f / speed; }

private:
    BallTrajectory() = default;
    void playNextStep();
    void playMove(const TrajectoryItem& step, float t);
    void playEnter(const TrajectoryItem& step, float t);
    void playLanding(float t);
    void playHop(std::int32_t hops, float d, float height);
    void advance();

    float speed = kStartSpeed;
    BaseBall* ball = nullptr;
    std::int32_t count = 0;
    std::int32_t startDelay = 0;
    bool started = false;
    TrajectoryItem* lastStep = nullptr;
    std::vector<std::unique_ptr<TrajectoryItem>> steps;
};

}  // namespace game
