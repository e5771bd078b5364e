#pragma once

#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace game {

class BubbleCell;

/// A projectile picture hopping to one board cell on the floating words layer: a jump of
/// 1.2 s (three hops of 20 points) to the cell's centre, then it vanishes, is done and reports
/// its arrival. `ShootingStar` and `ShootingFish` choose the picture and where it starts.
class ShootingProjectile : public engine::Ref {
public:
    /// Seconds of the flight.
    static constexpr float kFlightSeconds = 1.2f;

    ~ShootingProjectile() override;

    /// Starts the flight to `cell` (a second call does nothing). Without a picture or a
    /// floating words layer the projectile still arrives after the flight's time.
    void launchAt(BubbleCell* cell);
    bool isDone() const { return done; }
    bool isLaunched() const { return launched; }
    BubbleCell* getTargetCell() const { return target; }
    /// The picture while it flies (owned by the layer), or null.
    engine::Sprite* getSprite() const { return sprite; }
    /// Runs once when it has arrived.
    void setOnArrived(std::function<void()> callback) { arrived = std::move(callback); }

    /// The centre of the cell at (column, row) in the board's coordinates.
    static engine::Vec2 cellCentre(std::int32_t column, std::int32_t row);

protected:
    ShootingProjectile() = default;
    /// The sprite frame of the picture for `cell` (empty: none).
    virtual std::string pictureFor(const BubbleCell* cell) const = 0;
    /// Where the flight to `target` starts, for a picture `spriteSize` points big.
    virtual engine::Vec2 startFor(const engine::Vec2& target, const engine::Size& spriteSize) const = 0;

private:
    void arrive();

    std::function<void()> arrived;
    bool launched = false;
    BubbleCell* target = nullptr;
    bool done = false;
    engine::Sprite* sprite = nullptr;
};

}  // namespace game
