#pragma once

#include "scene/Node.h"

namespace engine {
class Sprite;
}

namespace game {

class BaseBall;

/// The butterfly ball's effect. A cleared butterfly ball flies off the side of the board; then
/// up to three butterflies of its colour fly to random plain balls of that colour, and when the
/// last has arrived the balls they reached are cleared together (3000 points each). The board
/// takes no move while a run is under way; one run at a time. Each flying butterfly is a node on
/// the field's effect node.
class FlyingButterfly : public engine::Node {
public:
    /// Seconds of the released ball's flight and of a butterfly's flight.
    static constexpr float kReleaseSeconds = 1.6f;
    static constexpr float kFlightSeconds = 2.0f;
    /// Butterflies of one run, at most.
    static constexpr int kMaxButterflies = 3;
    /// Points of a ball a butterfly reaches.
    static constexpr long long kTargetScore = 3000;

    /// A cleared butterfly ball starts a run: it flies off the board and the board holds still.
    /// False (nothing happens) while a run is under way.
    static bool release(BaseBall* ball);
    /// The board settled while a release is pending: sends the butterflies, or after a run
    /// lets the board fall and refill.
    static void onBoardIdle();
    /// Sends the butterflies once the released ball is gone and no board step is pending.
    static void launch();
    /// True while a run is under way.
    static bool isBusy();
    /// True from a release until the board has settled after its run.
    static bool isReleasePending();
    /// Level start and end: forgets any run (nodes and balls are let go).
    static void reset();

    /// The butterflies in the air.
    static int flyingCount();
    BaseBall* getTarget() const { return target; }
    engine::Sprite* getSprite() const { return sprite; }
    ~FlyingButterfly() override;

private:
    explicit FlyingButterfly(BaseBall* target);
    static FlyingButterfly* createFor(BaseBall* target);
    static void onReleasedBallGone();
    static void finishRun();
    void fly();
    void onArrive();

    BaseBall* target;  // retained
    engine::Sprite* sprite = nullptr;
};

}  // namespace game
