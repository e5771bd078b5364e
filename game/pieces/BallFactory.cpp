/*
 * Builds a ball from a level code and gives chests, ingredients and colour pots their own way of
 * being removed or changed. A code picks the class first, then the colour and special kind, and
 * the new ball goes out autoreleased. A chest counts removals down and redraws itself until the
 * last one opens it. An ingredient ignores every removal but a fall through an exit, which frees
 * its slot on a timer while the ball flies to its goal icon. A pot's companion recolours its ball
 * and then gives up its own reference.
 */
#include "pieces/BallFactory.h"

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "pieces/BallImage.h"
#include "shell/Particle.h"

#include "action/BezierBy.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "base/HeldReference.h"

#include <new>
#include <typeinfo>

namespace game {

namespace {
namespace ball_factory {

// The ball comes back holding the reference from new; createBallByCode hands that one to the
// autorelease pool.
template <typename T>
BaseBall* make()
{
    auto* ball = new (std::nothrow) T();
    if (ball == nullptr) return nullptr;
    ball->init();
    return ball;
}

// Colour 6 has no case of its own: it falls to the default and becomes a GreyBall.
BaseBall* makeColourClass(std::int32_t colour)
{
    switch (colour) {
    case 1: return make<BlueBall>();
    case 2: return make<GreenBall>();
    case 3: return make<YellowBall>();
    case 4: return make<RedBall>();
    case 5: return make<VioletBall>();
    default: return make<GreyBall>();
    }
}

/// Codes 100 + c ... 1200 + c: the base of the code and the kind it makes.
struct ColouredCode {
    // Added to a colour 1..6 to form the code, so the bare base itself matches no entry.
    std::int32_t base;
    std::int32_t kind;
};
constexpr ColouredCode kColouredCodes[] = {
    {100, BallKind::kHorizontalLine}, {150, BallKind::kVerticalLine}, {200, BallKind::kBomb},
    {300, BallKind::kTimeBomb},       {400, BallKind::kQuestion},     {450, BallKind::kMinus},
    {1000, BallKind::kButterfly},     {1100, BallKind::kFiredHorizontalLine},
    {1150, BallKind::kFiredVerticalLine}, {1200, BallKind::kFiredBomb},
};

}  // namespace ball_factory
}  // namespace

// Exact codes are tried before the table of bases. Code 1153 gives 53 against base 1100, which is
// out of range, then 3 against 1150: a YellowBall of colour 3 that is a fired vertical line. A
// code that fits nothing keeps its number as the colour of a BaseBall.
BaseBall* createBallByCode(std::int32_t code)
{
    using namespace ball_factory;
    BaseBall* ball = nullptr;
    if (code >= 1 && code <= 6) {
        ball = makeColourClass(code);
        ball->colour = code;
    } else if (code == 8 || code == 9) {
        ball = make<IngridientBall>();
        ball->colour = code;
    } else if (code == 12 || code == 16 || code == 19 || code == 555 || code == 1555) {
        ball = make<BaseBall>();
        // Codes 12, 16 and 19 serve directly as their special kind; only the two cube codes need
        // translating.
        ball->setSpecialKindValue(code == 555 ? BallKind::kColourCube
                                  : code == 1555 ? BallKind::kFiredColourCube : code);
        // Code 12 keeps 12 as its colour, both cube codes get the cube colour, and 16 and 19 get
        // 0.
        ball->colour = code == 12 ? 12 : code >= 555 ? BallColour::kCube : 0;
    } else if (code == BallColour::kWheel) {
        // A wheel placed by the level rolls away when cleared, as one made in play does.
        ball = make<BaseBall>();
        ball->setSpecialKindValue(BallKind::kWheel);
        ball->colour = BallColour::kWheel;
    } else if (code == 17) {
        ball = make<ChestBall>();
        ball->setSpecialKindValue(BallKind::kChest);
    } else if (code == 18) {
        ball = make<BaseBall>();
        ball->setSpecialKindValue(BallKind::kColourPot);
        // The companion points back at its ball, and the reference from new is the one that
        // recolour() releases.
        ball->setAttached(new ColorPotBall(ball));
    } else {
        // The ranges base + 1 to base + 6 do not overlap, so the order of the entries does not
        // matter.
        for (const ColouredCode& entry : kColouredCodes) {
            const std::int32_t colour = code - entry.base;
            if (colour >= 1 && colour <= 6) {
                ball = makeColourClass(colour);
                ball->colour = colour;
                ball->setSpecialKind(entry.kind, false);
                break;
            }
        }
        if (ball == nullptr) {
            ball = make<BaseBall>();
            ball->colour = code;
        }
    }
    // The caller must retain the ball or add it to a parent before the pool drains.
    ball->autorelease();
    return ball;
}

bool isChestBall(const BaseBall* ball)
{
    // Compares the dynamic type exactly, so a class derived from ChestBall would not count. Null
    // is ruled out first, since typeid on a null object throws.
    return ball != nullptr && typeid(*ball) == typeid(ChestBall);
}

// Starting from 5, four calls leave 4, 3, 2 and 1 hit points; the fifth finds 1 and opens the
// chest.
void ChestBall::destroy(AnimationEvent* event)
{
    if (hitPoints < 2) {
        open(event);
    } else {
        hit();
    }
}

void ChestBall::hit()
{
    // The count must drop before the picture is rebuilt, because BallImage picks the chest's frame
    // and opacity from it.
    --hitPoints;
    scoreRemoval();
    if (image != nullptr) image->removeFromParent();
    setImage(nullptr);
    updateImage("idle");
}

void ChestBall::scoreRemoval()
{
    postBoardEvent(BoardEventNames::kAddScore, std::int64_t{kRemovalScore});
    const engine::Vec2 p = getPosition();
    BoardScreens::get().showScoreDelayed(kRemovalScore, 1, static_cast<int>(p.x) + 33, static_cast<int>(p.y) + 33, 0);
}

void ChestBall::setHitPoints(std::int32_t value)
{
    // An unchanged value keeps the present picture. Unlike hit(), this path scores nothing.
    if (value == hitPoints) return;
    hitPoints = value;
    if (image != nullptr) image->removeFromParent();
    setImage(nullptr);
    updateImage("idle");
}

void ChestBall::open(AnimationEvent* event)
{
    // The picture goes before the burst, which then takes the opened chest off the scene.
    if (image != nullptr) image->removeFromParent();
    setImage(nullptr);
    setState(BallState::kDestroyed, event, true);
    hitPoints = 0;
    scoreRemoval();
    setState(BallState::kIdle, event, true);
}

// Matches and blasts leave an ingredient alone: a null event or any name but "falldown" returns
// before anything changes.
void IngridientBall::destroy(AnimationEvent* event)
{
    if (event == nullptr || event->name != "falldown") return;
    event->delay = 200;
    setState(BallState::kDestroyed, event, false);
    addRunningAnimation(this);
    if (BubbleField* field = BubbleField::getInstance()) {
        // The field's timer holds the ball until it has run, or until it is dropped with the board.
        auto held = engine::holdReference(this);
        // The slot is freed 0.8 seconds from now, while the ball is still flying; collect()
        // removes the ball itself after 1.8.
        field->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(0.8f), engine::CallFunc::create([held] { held->releaseSlot(); })));
    } else {
        releaseSlot();
    }
    collect();
}

// The picture swells and shrinks for 0.3 seconds, then the ball flies for 1.5, refreshes the
// counters and leaves its parent.
void IngridientBall::collect()
{
    BoardScreens& screens = BoardScreens::get();
    const engine::Vec2 p = getPosition();
    screens.showScoreDelayed(10000, 0, static_cast<int>(p.x), static_cast<int>(p.y), 0);
    const engine::Vec2 icon = screens.goalIconWorldPosition(colour == BallColour::kIngredient1 ? 1 : 2);
    // The icon's world point is brought into the parent's space, where the ball's position is
    // measured; the 33 shift puts the ball's middle on the icon rather than its corner.
    flightTarget = (getParent() != nullptr ? getParent()->convertToNodeSpace(icon) : icon) - engine::Vec2(33, 33);
    const float s = getScale();
    if (image != nullptr) {
        image->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.15f, s + 0.3f),
                                                                engine::ScaleTo::create(0.15f, s)));
    }
    engine::BezierConfig path;
    path.endPosition = flightTarget;
    // The first control point is the start itself, so the second alone bends the path, towards
    // larger x and smaller y.
    path.controlPoint1 = p;
    path.controlPoint2 = p + engine::Vec2(100.0f, -100.0f);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::BezierTo::create(1.5f, path),
                                       engine::CallFunc::create([this] {
                                           BoardScreens::get().updateCounters();
                                           removeFromParent();
                                       }),
                                       nullptr));
    // Runs beside the flight and lifts the ball above its siblings just as the flight begins.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.3f),
                                                     engine::CallFunc::create([this] { setLocalZOrder(10000); })));
}

void ColorPotBall::recolour(std::int32_t colour)
{
    ball->setColour(colour);
    ball->setSpecialKind(BallKind::kPlain, true);
    if (BubbleField* field = BubbleField::getInstance()) {
        const engine::Vec2 p = ball->getPosition();
        Particle::spawn(field->getFloatingLayer(), "FireworkFragments", static_cast<int>(p.x + 33.0f),
                        static_cast<int>(p.y + 33.0f), true, 1);
    }
    ball->setAttached(nullptr);
    // Must stay last: this may free the companion, so the ball's pointer to it is cleared first
    // and no member is touched afterwards.
    release();
}

}  // namespace game
