#pragma once

#include "pieces/ProjectileHits.h"

#include "base/Ref.h"
#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace game {

class BubbleCell;

/// One projectile of a volley in flight towards its target cell. The picture flies through
/// `BoardEffects::projectile`; the arrival is timed on the board field, so no outcome depends on
/// the picture.
class VolleyShot : public engine::Ref {
public:
    /// A new shot at `target` (retained) with one reference held by the caller; null for a null
    /// cell.
    static VolleyShot* create(BubbleCell* target);
    ~VolleyShot() override;

    /// Starts the flight of `seconds` from `from` (a point of the field); after it, the shot is
    /// done and `onArrived` runs. A shot flies once; a second launch does nothing.
    void launchAt(const std::string& kind, const engine::Vec2& from, float seconds, std::function<void()> onArrived);
    /// Ends the flight at once (the board is gone): done, and no arrival is reported.
    void abandon();
    bool isDone() const { return done; }
    BubbleCell* getTargetCell() const { return target; }

private:
    VolleyShot() = default;
    void arrive();

    BubbleCell* target = nullptr;
    std::function<void()> arrived;
    bool launched = false;
    bool done = false;
};

/// The bookkeeping both volley boosters share: while projectiles fly the volley holds the board
/// (a running animation of the queue, no input); when the last one has arrived every target is
/// struck through `hitCellByProjectile`, the balls struck are activated together, the booster
/// in hand is counted and the board falls and refills.
class ProjectileVolley {
public:
    struct Style {
        const char* projectileKind;  ///< the picture asked of `BoardEffects::projectile`
        const char* launchSound;
        float flightSeconds;
        std::int32_t boosterId;  ///< the booster counted when the volley has struck
    };

    explicit ProjectileVolley(const Style& style);
    ~ProjectileVolley();
    ProjectileVolley(const ProjectileVolley&) = delete;
    ProjectileVolley& operator=(const ProjectileVolley&) = delete;

    /// Level start: shots still listed are dropped and a new running-animation token is made.
    void prepare();
    /// Holds the board: the hint stops, the token runs, the board takes no input.
    void begin();
    /// Sends one projectile from `from` to `cell`.
    void fireAt(BubbleCell* cell, const engine::Vec2& from);
    /// After the last shot has been sent: plays the launch sound and finishes at once when no
    /// shot flies.
    void endLaunch();
    /// True while shots are listed (the volley has not struck yet).
    bool isFlying() const { return !shots.empty(); }
    const std::vector<VolleyShot*>& getShots() const { return shots; }
    /// Points each struck cell scores (0: each kind's value); asked when the volley strikes.
    std::function<std::int64_t()> strikePoints;

private:
    void checkDone();
    void finish();
    void strikeTargets();
    void dropShots();

    Style style;
    engine::Node* token = nullptr;
    std::vector<VolleyShot*> shots;
    StruckBalls struck;
};

}  // namespace game
