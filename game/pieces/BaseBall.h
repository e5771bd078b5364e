#pragma once

// The ball and obstacle contract between the board (game/board) and the board pieces
// (game/pieces).
//
// Balls
// - A ball is a `BaseBall` node made by `createBallByCode` (BallFactory.h), autoreleased. The
//   field adds it as a child at its cell's position and the cell retains it (`BubbleCell::setBall`).
// - Fields the board reads and writes directly: colour (1..6 plain, 7 cube, 8/9 ingredients,
//   11 wheel, 12 reflector, 0 none), special kind (`BallKind`), board position (column, row;
//   stored only, `setBubblePosition` moves nothing), countdown of an armed special, roll
//   direction of a wheel ((-1, -1) in a new ball), bonus time.
// - Predicates: `isActivatableSpecial` (kinds 1, 2, 3, 4, 6, 7), `isRecolourable`,
//   `isIngredient` (dynamic type `IngridientBall`), `hasLandingBounce`; a `ChestBall` is told
//   apart by its exact class.
// - State: `setState(state, event, burst)` posts "ball_state_change" {ball, event} on the balls'
//   own dispatcher (`ballDispatcher`) when the state really changes. State 2 (destroyed) is
//   what the holding cell acts on: it damages its floor and calls `explode`.
// - Animated steps (`moveToCell`, `fallToCell`, `dropOut`, `transform`, `explode`, `destroy`)
//   each register a running animation with the animation-event queue (`addRunningAnimation`)
//   and finish it (`finishRunningAnimation`) when done, after handing the ball to its target
//   cell (`BubbleField::setBallAt`). A step is never left running: a ball without a picture
//   still finishes each step.
// - `destroy(event)` raises the queue's batch sound marks (line blitz for kinds 1, 2, 6, 7; bomb
//   for 5; colour cube when the event has a source ball) and plays the ball's removal; chest and
//   ingredient balls replace it.
// - A swipe selects the ball through `ToolBallSwapper::onBallTouch` and then posts "ball_click"
//   with the neighbour ball (null outside the board or on a cell that hides its ball).
//
// Obstacles
// - Obstacle objects stand on cells of kinds 24, 26, 27, 28, 30 and 31 and act at the end of a
//   move. The board reaches them only through `ObstacleHooks` (ObstacleHooks.h): the hooks a
//   cell's kind change, the resolver, the animation queue and the end of turn call. Until the
//   obstacles are built every hook is empty and the board treats those kinds by their cell rules
//   alone.

#include "pieces/BallKinds.h"
#include "shell/BubblePosition.h"

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>

namespace engine {
class EventDispatcher;
class Label;
class ParticleSystemQuad;
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace engine

namespace game {

class AnimationEvent;
class BallImage;
class BubbleField;

/// The record posted with "ball_state_change" (the ball and the event that changed it) and with
/// "ball_click" (the neighbour ball and null). It lives only during the dispatch.
struct BallStateChange {
    class BaseBall* ball = nullptr;
    void* data = nullptr;
};

/// One ball on the board.
class BaseBall : public engine::Node {
public:
    /// Seconds one cell of movement lasts at speed 1.
    static constexpr float kSecondsPerCell = 0.12f;

    ~BaseBall() override;

    /// The balls' own dispatcher ("ball_state_change", "ball_click"), made on first use and
    /// disabled until the gameplay layer enables it.
    static engine::EventDispatcher* ballDispatcher();

    bool init() override;
    void onEnter() override;
    /// Stops the ball's steps and lets go of the event they would have reported.
    void cleanup() override;

    std::int32_t getColour() const { return colour; }
    void setColour(std::int32_t value) { colour = value; }
    std::int32_t getColumn() const { return column; }
    std::int32_t getRow() const { return row; }
    BubblePosition getBubblePosition() const { return BubblePosition(column, row); }
    /// Stores the position; moves nothing.
    void setBubblePosition(std::int32_t c, std::int32_t r)
    {
        column = c;
        row = r;
    }
    std::int32_t getSpecialKind() const { return kind; }
    /// Stores the kind and rebuilds the picture (kind 4 sets colour 7, 10 colour 11, 16 colour 0);
    /// with `animate` the ball settles for 0.2 s and then returns to state 0.
    void setSpecialKind(std::int32_t newKind, bool animate);
    /// Stores the kind without touching the picture.
    void setSpecialKindValue(std::int32_t newKind) { kind = newKind; }
    std::int32_t getState() const { return state; }
    bool isIdle() const { return state == BallState::kIdle; }
    /// Stores the state and posts "ball_state_change" when it changed; `burst` false keeps the
    /// later `explode` from bursting. The ball holds a reference to the event until the next
    /// change, so the later steps of an animation still report it after its batch has gone.
    void setState(std::int32_t newState, AnimationEvent* event, bool burst);

    std::int32_t getCountdown() const { return countdown; }
    void setCountdown(std::int32_t value) { countdown = value; }
    BubblePosition getRollDirection() const { return rollDirection; }
    void setRollDirection(BubblePosition direction) { rollDirection = direction; }
    std::int32_t getBombTimer() const { return bombTimer; }
    /// Stores the time-bomb counter and shows it as a number label (no label below 1).
    void setBombTimer(std::int32_t value);
    std::int32_t getBonusTime() const { return bonusTime; }
    /// Stores the bonus seconds and shows them as a "+N" label (no label below 1); answers the
    /// bonus time it carried before.
    std::int32_t setBonusTime(std::int32_t value);
    /// Takes the ball's label (tag 3) off the ball and hands it over with one reference the
    /// caller releases; null when the ball shows none.
    engine::Label* takeLabel();
    /// The label the ball shows now (tag 3 of its label holder), or null.
    engine::Label* getLabel() const;
    /// The "?" of a question ball and the "-" of a minus ball.
    void showQuestionLabel();
    void showMinusLabel();
    const std::string& getSpecAnimation() const { return specAnimation; }
    /// Keeps the three known activation names; any other name becomes "SpecAnimationOff".
    void setSpecAnimation(const std::string& name);
    /// The companion of a special ball (the colour pot's `ColorPotBall`), or null; the ball
    /// releases a companion it still holds when it goes.
    engine::Ref* getAttached() const { return attached; }
    void setAttached(engine::Ref* companion) { attached = companion; }
    std::int64_t getScoreOverride() const { return scoreOverride; }
    void setScoreOverride(std::int64_t points) { scoreOverride = points; }

    virtual bool isActivatableSpecial() const;
    virtual bool isRecolourable() const;
    virtual bool isIngredient() const { return false; }
    virtual bool hasLandingBounce() const;

    /// The picture, or null.
    BallImage* getImage() const { return image; }
    /// Retains the new picture and releases the old one.
    void setImage(BallImage* newImage);
    /// Replaces the picture by one for the colour and `frameKind` (-1: the ball's own kind).
    void updateImage(const std::string& animation, std::int32_t frameKind = -1);
    /// Starts or stops the hint pulse of an idle picture.
    void showHint(bool on);
    /// The tap wobble of the picture; nothing while one plays or without a picture.
    void doClickJellyEffect();
    bool isJellyRunning() const { return jellyRunning; }
    /// The clearing burst at the ball's centre on the field's effect node: side waves for a
    /// wheel, the local explosion and the ball's white sparks for a plain ball.
    void playBurstEffect();
    /// The ball counts for a colour goal of the running "collect" level.
    bool isGoalBall() const;
    /// The flight of a cleared goal ball to its goal icon; the cell is freed after 0.6 s.
    void flyToGoal();
    /// The end point of the goal flight, in the ball's parent's space.
    const engine::Vec2& getFlightTarget() const { return flightTarget; }
    /// The ball's own sparks (null when "particle_white.plist" is missing).
    engine::ParticleSystemQuad* getWhiteParticles() const { return whiteParticles; }

    /// Moves into (column, row) from one cell above, fading in.
    void moveToCell(std::int32_t toColumn, std::int32_t toRow, AnimationEvent* event, float speed);
    /// Falls into (column, row); a spawned ball enters from one cell above.
    void fallToCell(std::int32_t toColumn, std::int32_t toRow, AnimationEvent* event, bool spawned,
                    float speed);
    /// The landing hop in place.
    void landWithBounce(AnimationEvent* event, float speed);
    /// Leaves the board downwards through an exit and frees its cell.
    void dropOut(AnimationEvent* event, float speed);
    /// Removes the ball (state 2, the cell reacts), then back to state 0.
    virtual void destroy(AnimationEvent* event);
    /// Becomes the event's new kind (and colour unless -1000) after the event's delay.
    void transform(AnimationEvent* event);
    /// Bursts after `delayTicks` ticks of 10 ms and frees the cell.
    void explode(std::int32_t delayTicks, bool alreadyRegistered);

    /// The swipe rule: the neighbour direction (column step, row step) of a touch point `p` in
    /// the ball's node space for a ball of size w x h; (0, 0) when the point gives none.
    static BubblePosition swipeDirection(const engine::Vec2& p, float w, float h);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// Acts on a swipe towards `direction`: selects this ball and posts "ball_click" with the
    /// neighbour. At most once per touch.
    void swipeTowards(BubblePosition direction);

    /// Balls are made by `createBallByCode`.
    BaseBall() = default;

protected:

    void onArrived();
    void releaseSlot();
    void onDieComplete();
    void finishTransform(AnimationEvent* event);
    void applyTransform(AnimationEvent* event);
    engine::Vec2 cellPosition(std::int32_t c, std::int32_t r) const;
    void initLooks();
    void releaseLooks();
    void showLabel(const std::string& text, float size, int alignment, const engine::Vec2& anchor,
                   const engine::Vec2& position, std::uint32_t rgb);
    void removeLabel();
    void onGoalReached();
    /// The streak from the event's source ball and, when it has arrived, the clearing sound
    /// (variant 0) or the creating sound (variant 1).
    void playStreakFrom(AnimationEvent* event, int variant);
    /// Gives the cell free after `seconds` on the field (at once without a field).
    void releaseSlotAfter(BubbleField* field, float seconds);

    bool jellyRunning = false;
    engine::Node* labelHolder = nullptr;
    engine::ParticleSystemQuad* whiteParticles = nullptr;
    engine::Vec2 flightTarget;
    bool flyingToGoal = false;

    std::int32_t colour = 0;
    std::int32_t bonusTime = 0;
    std::int32_t bombTimer = 0;
    std::int64_t scoreOverride = 0;
    engine::Ref* attached = nullptr;
    std::int32_t column = -1;
    std::int32_t row = -1;
    std::int32_t state = BallState::kIdle;
    AnimationEvent* stateData = nullptr;
    bool suppressBurst = false;
    BallImage* image = nullptr;
    std::string specAnimation = "SpecAnimationDefault";
    std::int32_t kind = 0;
    std::int32_t countdown = 0;
    BubblePosition rollDirection;
    bool swipeDone = false;

    friend BaseBall* createBallByCode(std::int32_t code);
};

}  // namespace game
