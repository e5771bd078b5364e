#pragma once

#include "math/Vec2.h"

#include <string>

namespace game {

class Booster;
class BallImage;
class BaseBall;

/// What the boosters ask of the head-up display and the effects layer: leaving booster mode,
/// refreshing the booster buttons, the tutorial mask and the booster effects.
/// The game screens install an implementation; the default does nothing and asks the tutorial
/// through the board's screens.
class BoosterScreens {
public:
    virtual ~BoosterScreens() = default;

    /// The head-up display leaves booster mode.
    virtual void endBoosterMode(bool used);
    /// The booster buttons show the owned counts again.
    virtual void refreshBoosterNodes();
    /// A booster was used on the board.
    virtual void onBoosterUsed(const Booster& booster);
    /// True while the tutorial shows its mask.
    virtual bool tutorialHasMask() const;
    /// True when the tutorial's mask refuses a world point as a booster target.
    virtual bool isOutsideHighlight(const engine::Vec2& world) const;
    /// The strike's burst at a point of the field.
    virtual void playStrikeEffect(float x, float y);
    /// The absorption particles over a ball.
    virtual void playAbsorbEffect(const BaseBall& ball);
    /// Shows (null: hides) the picked ball of the swap booster on the booster overlay.
    virtual void showSwapMarker(const BaseBall* ball);

    /// Installs `screens` (null restores the silent default).
    static void install(BoosterScreens* screens);
    /// The installed screens; never null.
    static BoosterScreens& get();
};

}  // namespace game
