#pragma once

#include "pieces/BaseBall.h"

#include "base/Ref.h"

#include <cstdint>

namespace game {

/// The ball factory: a new autoreleased ball for a level ball code. Codes: 1..6 colours, 8/9
/// ingredients, 12 reflector, 16 death crystal, 17 chest, 18 colour pot, 19 coloured crystal,
/// 100+c / 150+c horizontal / vertical line, 200+c bomb, 300+c time bomb, 400+c question ball,
/// 450+c minus ball, 555 colour cube, 1000+c butterfly, 1100+c / 1150+c fired lines, 1200+c fired
/// bomb, 1555 fired cube (c = colour 1..6). Any other code is a plain ball of that colour, which
/// no rule of the board matches, pictures or moves as a special. Never fails.
BaseBall* createBallByCode(std::int32_t code);

/// True when the ball is exactly a chest ball.
bool isChestBall(const BaseBall* ball);

/// The six colour classes; they add no behaviour.
class BlueBall : public BaseBall {};
class GreenBall : public BaseBall {};
class YellowBall : public BaseBall {};
class RedBall : public BaseBall {};
class VioletBall : public BaseBall {};
class GreyBall : public BaseBall {};

/// A chest: four removals hit it (1000 points each), the fifth opens it.
class ChestBall : public BaseBall {
public:
    /// Points of each of the five removals (four hits and the opening).
    static constexpr std::int32_t kRemovalScore = 1000;

    void destroy(AnimationEvent* event) override;
    std::int32_t getHitPoints() const { return hitPoints; }
    /// Sets the hit points left (an undo hands back a chest's damage) and redraws the chest.
    void setHitPoints(std::int32_t value);

private:
    void hit();
    void open(AnimationEvent* event);
    /// Adds the removal's points and shows them over the chest.
    void scoreRemoval();
    std::int32_t hitPoints = 5;
};

/// An ingredient: only leaving through an exit ("falldown") removes it.
class IngridientBall : public BaseBall {
public:
    bool isIngredient() const override { return true; }
    void destroy(AnimationEvent* event) override;
    /// Takes the ingredient off the board: it flies off and leaves the scene.
    void collect();
    bool getExitFlag() const { return exitFlag; }
    void setExitFlag(bool flag) { exitFlag = flag; }

private:
    bool exitFlag = false;
};

/// The companion of a colour-pot ball: recolours it once.
class ColorPotBall : public engine::Ref {
public:
    explicit ColorPotBall(BaseBall* owner) : ball(owner) {}
    /// The pot's ball becomes a plain ball of `colour`.
    void recolour(std::int32_t colour);

private:
    BaseBall* ball;
};

}  // namespace game
