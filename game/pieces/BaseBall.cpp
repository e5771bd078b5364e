/*
 * Carries a single ball through its moves, falls, changes of kind, clearing and swipes. A step
 * registers the ball as a running animation, posts its state on the shared dispatcher, runs engine
 * actions and finishes in a callback that updates the cell and ends the registration. The event
 * behind a step is retained with the state, so that the closing idle state can still report it.
 * Clearing is split: destroy only posts the state, the cell answers by calling explode, and the
 * cell is then freed on a timer separate from the picture's end. Touches turn into at most one
 * click event, which names the neighbour and not the ball itself.
 */
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/SideGoals.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BallFactory.h"
#include "pieces/BallImage.h"
#include "pieces/FlyingButterfly.h"

#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "base/HeldReference.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "math/Rect.h"
#include "scene/Director.h"

#include <cmath>

namespace game {

namespace {
namespace base_ball {

/// The swipe rectangles beyond the ball, in test order, and the direction each gives.
struct SwipeRect {
    float x, y;              // origin, in units of (w or -66, h or -66) resolved at test time
    int originX, originY;    // 0: 0, 1: w or h, -1: -66
    int stepColumn, stepRow; // (0, 0) for the diagonal rectangles
    bool diagonal;
    int diagonalColumn, diagonalRow;
};

// The four sides come first and the four corners after them. Rows grow downwards while y grows
// upwards, so the rectangle above the ball, with origin (0, h), gives row step -1.
constexpr SwipeRect kSwipeRects[] = {
    {0, 0, 0, 1, 0, -1, false, 0, 0},  {0, 0, 0, -1, 0, 1, false, 0, 0},
    {0, 0, -1, 0, -1, 0, false, 0, 0}, {0, 0, 1, 0, 1, 0, false, 0, 0},
    {0, 0, -1, 1, 0, 0, true, -1, -1}, {0, 0, -1, -1, 0, 0, true, -1, 1},
    {0, 0, 1, 1, 0, 0, true, 1, -1},   {0, 0, 1, -1, 0, 0, true, 1, 1},
};

float origin(int code, float extent) { return code == 0 ? 0.0f : code > 0 ? extent : -66.0f; }

// All edges count as inside, so a point on a shared border fits two rectangles and the table order
// decides: (66, 70) on a 66 x 66 ball is taken as up, not as the corner.
bool inside(const engine::Vec2& p, float x, float y)
{
    return p.x >= x && p.x <= x + 66.0f && p.y >= y && p.y <= y + 66.0f;
}

/// Seconds before a cleared ball gives its cell free: a wheel, a butterfly, any other ball.
constexpr float kWheelReleaseSeconds = 0.1f;
constexpr float kButterflyReleaseSeconds = 0.15f;
constexpr float kBurstReleaseSeconds = 0.4f;
/// Seconds of a picture's die step, after which a cleared ball leaves the scene.
constexpr float kDieSeconds = 0.6f;

}  // namespace base_ball
}  // namespace

// The companion may be the ball itself, which must not be released from its own destructor.
// setAttached retains nothing, so the release here uses up a reference that was handed over with
// the companion.
BaseBall::~BaseBall()
{
    if (stateData != nullptr) stateData->release();
    if (image != nullptr) image->release();
    if (attached != nullptr && attached != this) attached->release();
    releaseLooks();
}

// Made once and shared by all balls; it is kept until the program ends, so listeners on it outlive
// any single ball unless they are removed.
engine::EventDispatcher* BaseBall::ballDispatcher()
{
    static engine::EventDispatcher* dispatcher = [] {
        auto* made = new engine::EventDispatcher();
        made->setEnabled(false);
        return made;
    }();
    return dispatcher;
}

bool BaseBall::init()
{
    if (!Node::init()) return false;
    setContentSize(engine::Size(66.0f, 66.0f));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch accepted by onTouchBegan goes no further, so nothing behind the ball reacts to it as
    // well.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    setCascadeColorEnabled(true);
    // The steps fade the ball node, which draws nothing itself; cascading hands the opacity down
    // to the picture, its child.
    setCascadeOpacityEnabled(true);
    initLooks();
    return true;
}

// Each entry into the scene builds a fresh idle picture, so a pulse or die animation that was
// showing before does not survive it.
void BaseBall::onEnter()
{
    Node::onEnter();
    updateImage(BallImage::kIdle);
}

void BaseBall::cleanup()
{
    Node::cleanup();
    // The stopped steps never bring the ball to rest, where it would let go of its event (an
    // event may hold the ball). Not at once: the ball may leave during that event's dispatch.
    if (stateData != nullptr) {
        stateData->autorelease();
        stateData = nullptr;
    }
}

void BaseBall::setState(std::int32_t newState, AnimationEvent* data, bool burst)
{
    // A repeated state is dropped whole: neither the new event nor the burst flag is stored, and
    // nothing is posted.
    if (newState == state) return;
    state = newState;
    if (data != stateData) {
        // The new event is retained before the old one is released, as the old one may hold the
        // last reference to it.
        if (data != nullptr) data->retain();
        if (stateData != nullptr) stateData->release();
        stateData = data;
    }
    // Must be stored before the dispatch, because the cell calls explode from inside it and
    // explode reads this flag.
    suppressBurst = !burst;
    BallStateChange change{this, data};
    // A listener may take the ball off the board; this reference keeps the members readable until
    // the check after the dispatch is done.
    retain();
    ballDispatcher()->dispatchCustomEvent(kBallStateChangeEvent, &change);
    // At rest the ball needs its event no more (and an event may hold the ball).
    if (state == BallState::kIdle && stateData != nullptr) {
        stateData->release();
        stateData = nullptr;
    }
    release();
}

void BaseBall::setSpecAnimation(const std::string& name)
{
    const bool kept = name == "SpecAnimationDefault" || name == "SpecAnimationCrossLines" ||
                      name == "SpecAnimationTripleCrossLines";
    specAnimation = kept ? name : "SpecAnimationOff";
}

bool BaseBall::isActivatableSpecial() const
{
    return (kind >= 1 && kind <= 4) || kind == 6 || kind == 7;
}

// Left out are kinds 4, 8, 10, 12 and 16 to 19. For 4, 10 and 16 setSpecialKind dictates the
// colour anyway.
bool BaseBall::isRecolourable() const
{
    if (isIngredient()) return false;
    switch (kind) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 9: case 13: case 14: case 15:
        return true;
    default:
        return false;
    }
}

// Colour and kind must both fit, except that kinds 13 and 14 hop in any colour. A red line ball
// (4, kind 1) hops; a cube (colour 7) or a minus ball (kind 15) does not.
bool BaseBall::hasLandingBounce() const
{
    return (colour < 7 && kind < 9) || kind == 13 || kind == 14;
}

void BaseBall::setImage(BallImage* newImage)
{
    if (newImage == image) return;
    if (newImage != nullptr) newImage->retain();
    if (image != nullptr) image->release();
    image = newImage;
}

// If no new picture can be made, the old one stays. A completion callback set on the old picture
// is not carried over, so callers set theirs after this call. Any animation but idle starts with
// the pulse on.
void BaseBall::updateImage(const std::string& animation, std::int32_t frameKind)
{
    const std::int32_t pictured = frameKind == -1 ? kind : frameKind;
    BallImage* made = BallImage::create();
    if (made == nullptr) return;
    made->setup(colour, pictured, animation, animation != BallImage::kIdle, this);
    if (image != nullptr) image->removeFromParent();
    setImage(made);
    addChild(made, 0);
    if (animation == BallImage::kDie) playBurstEffect();
    made->setPosition(engine::Vec2(33.0f, 33.0f));
}

void BaseBall::setSpecialKind(std::int32_t newKind, bool animate)
{
    kind = newKind;
    // Used by the fired kinds, which borrow the picture of their unfired form (5 shows 3, 8 shows
    // 4): the die animation plays once and then gives way to a pulsing hint picture.
    auto armedPicture = [this](std::int32_t frame) {
        updateImage(BallImage::kDie, frame);
        if (image != nullptr) {
            image->setOnComplete([this, frame](BallImage* reported) {
                reported->removeFromParent();
                // The picture may have been replaced while it played. Then the late report only
                // removes the old picture and leaves the current one alone.
                if (reported == image) updateImage(BallImage::kHint, frame);
            });
        }
    };
    switch (newKind) {
    case BallKind::kColourCube: colour = BallColour::kCube; updateImage(BallImage::kIdle); break;
    case BallKind::kFiredBomb: armedPicture(3); break;
    case BallKind::kFiredColourCube: armedPicture(4); break;
    case BallKind::kWheel: colour = BallColour::kWheel; updateImage(BallImage::kIdle); break;
    // This kind and the minus kind below only add a label here; the picture is not rebuilt.
    case BallKind::kQuestion: showQuestionLabel(); break;
    case BallKind::kMinus: showMinusLabel(); break;
    case BallKind::kDeathCrystal: colour = 0; updateImage(BallImage::kIdle); break;
    default: updateImage(BallImage::kIdle); break;
    }
    // Kinds 13 to 15 keep their label. For any other kind a leftover counter goes to 0, which
    // shows no number.
    if (newKind != BallKind::kTimeBomb && newKind != BallKind::kQuestion && newKind != BallKind::kMinus) {
        setBombTimer(0);
    }
    // The step ends in onArrived, which finishes a running animation, so a caller passing true
    // must have registered the ball before, as transform does.
    if (animate) {
        runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { onArrived(); })));
    }
}

// Works only while the idle picture shows, so a die or hint picture is left undisturbed. A
// reflector never starts to pulse here, and a colour cube's pulse is never stopped here.
void BaseBall::showHint(bool on)
{
    if (image == nullptr || image->getAnimationName() != BallImage::kIdle) return;
    if (on && kind != BallKind::kReflector) image->startPulse();
    if (!on && kind != BallKind::kColourCube) image->stopPulse();
}

engine::Vec2 BaseBall::cellPosition(std::int32_t c, std::int32_t r) const
{
    return BoardGeometry::cellPosition(c, r);
}

void BaseBall::moveToCell(std::int32_t toColumn, std::int32_t toRow, AnimationEvent* event, float speed)
{
    // At speed 1 a cell takes 0.12 s, at speed 2 it takes 0.06 s; the speed must not be 0.
    const float t = kSecondsPerCell / speed;
    addRunningAnimation(this);
    setState(BallState::kMoving, event, true);
    // Written after the state is posted, so listeners still read the cell the ball comes from.
    column = toColumn;
    row = toRow;
    setOpacity(0);
    runAction(engine::FadeIn::create(t));
    // Only the height is taken from the target cell; x stays where the ball is.
    const engine::Vec2 target(getPosition().x, cellPosition(toColumn, toRow).y);
    setPosition(engine::Vec2(getPosition().x, getPosition().y + 66.0f));
    runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(t, target), engine::CallFunc::create([this] { onArrived(); })));
}

// The time does not depend on the distance, so a fall over several cells is as long as one over a
// single cell. A ball that is not spawned starts from where it stands.
void BaseBall::fallToCell(std::int32_t toColumn, std::int32_t toRow, AnimationEvent* event,
                          bool spawned, float speed)
{
    const float t = kSecondsPerCell / speed;
    addRunningAnimation(this);
    setState(BallState::kFalling, event, true);
    const engine::Vec2 target = cellPosition(toColumn, toRow);
    if (spawned) {
        setPosition(engine::Vec2(target.x, target.y + 66.0f));
        setOpacity(0);
        runAction(engine::FadeIn::create(t));
    }
    column = toColumn;
    row = toRow;
    runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(t, target), engine::CallFunc::create([this] { onArrived(); })));
}

void BaseBall::landWithBounce(AnimationEvent* event, float speed)
{
    // Half the time of one cell, used for the way up and again for the way down, so at speed 1 the
    // whole hop lasts 0.12 s.
    const float h = kSecondsPerCell / speed * 0.5f;
    setState(BallState::kLanding, event, true);
    addRunningAnimation(this);
    const engine::Vec2 p = getPosition();
    runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(h, engine::Vec2(p.x, p.y + h)), 3.0f),
        engine::EaseIn::create(engine::MoveTo::create(h, engine::Vec2(p.x, p.y)), 3.0f),
        engine::CallFunc::create([this] {
            if (BubbleField* field = BubbleField::getInstance()) field->setBallAt(column, row, this);
            finishRunningAnimation(this);
            setState(BallState::kIdle, stateData, true);
        }),
        nullptr));
}

void BaseBall::dropOut(AnimationEvent* event, float speed)
{
    const float t = kSecondsPerCell / speed;
    addRunningAnimation(this);
    setState(BallState::kMoving, event, true);
    // The step holds the ball until it has run, or until it is dropped with the board.
    auto held = engine::holdReference(this);
    runAction(engine::Sequence::create(
        engine::Spawn::createWithTwoActions(engine::MoveBy::create(t, engine::Vec2(0, -66.0f)),
                                            engine::FadeOut::create(t)),
        engine::CallFunc::create([this, held] {
            BubbleField* field = BubbleField::getInstance();
            // The cell is emptied only if it still holds this ball; another may have moved in
            // during the fade.
            if (field != nullptr && field->getBallAt(column, row) == this) {
                field->setBallAt(column, row, nullptr);
            }
            finishRunningAnimation(this);
            // This step does not return to idle. Removal runs cleanup, which lets go of the event
            // instead.
            removeFromParent();
        }),
        nullptr));
}

void BaseBall::destroy(AnimationEvent* event)
{
    // Read before the state is posted, because listeners run at once and may change the kind.
    const std::int32_t before = kind;
    retain();
    setState(BallState::kDestroyed, event, true);
    if (before == 1 || before == 2 || before == 6 || before == 7) raiseBatchSound(BatchSound::kBlitz);
    if (before == BallKind::kFiredBomb) raiseBatchSound(BatchSound::kBomb);
    if (event != nullptr && event->getSourceBall() != nullptr) {
        raiseBatchSound(BatchSound::kColourCube);
        playStreakFrom(event, 0);
    }
    // Idle again at once, although the burst may still be playing: explode keeps its own
    // registration and timers.
    setState(BallState::kIdle, event, true);
    release();
}

void BaseBall::explode(std::int32_t delayTicks, bool alreadyRegistered)
{
    if (suppressBurst) return;
    if (delayTicks >= 1) {
        addRunningAnimation(this);
        // One tick is 10 ms, so 25 ticks wait 0.25 s. The second call passes true so that the ball
        // is not registered twice.
        runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(static_cast<float>(delayTicks) * 10.0f / 1000.0f),
            engine::CallFunc::create([this] { explode(0, true); })));
        return;
    }
    if (!alreadyRegistered) addRunningAnimation(this);
    BubbleField* field = BubbleField::getInstance();
    // A ball of a collect goal's colour that does not fly to the goal (a time bomb, a butterfly)
    // was counted all the same: its goal's slot shows the count now, as a landing ball's does.
    const bool goalColour = colour != 0 && (colour == sideGoalColour() || colour == sideGoalSecondColour());
    if (goalColour && !isGoalBall()) BoardScreens::get().updateCollectGoal(true);
    // A wheel rolls on and a butterfly flies off; either leaves its cell soon.
    const bool rolls = kind == BallKind::kWheel && obstacleHooks().startWheelRoll && obstacleHooks().startWheelRoll(this);
    if (!rolls && kind == BallKind::kButterfly && field != nullptr && field->getSuggest() != nullptr) {
        field->getSuggest()->stopHint();
    }
    const bool fliesOff = !rolls && kind == BallKind::kButterfly && FlyingButterfly::release(this);
    // Neither case plays a burst or the die animation; releaseSlot frees the cell and finishes the
    // registration.
    if (rolls || fliesOff) {
        releaseSlotAfter(field, rolls ? base_ball::kWheelReleaseSeconds : base_ball::kButterflyReleaseSeconds);
        return;
    }
    playBurstEffect();
    if (image != nullptr) {
        image->setOnComplete([this](BallImage*) { onDieComplete(); });
        image->playDie();
    } else {
        // No picture plays the die step: the ball leaves when a picture's would have ended.
        runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(base_ball::kDieSeconds),
                                                         engine::CallFunc::create([this] { onDieComplete(); })));
    }
    // The flight frees the cell itself, so the ordinary release timer must not be started too.
    if (field != nullptr && isGoalBall()) {
        flyToGoal();
        return;
    }
    // The cell is free after 0.4 s while the die step lasts 0.6 s, so another ball can move in
    // before this one has left the scene.
    releaseSlotAfter(field, base_ball::kBurstReleaseSeconds);
}

void BaseBall::releaseSlotAfter(BubbleField* field, float seconds)
{
    if (field == nullptr) {
        releaseSlot();
        return;
    }
    // The field's timer holds the ball until it has run, or until it is dropped with the board.
    auto held = engine::holdReference(this);
    // Runs on the field because the ball may leave the scene first. That would stop an action of
    // its own, and the cell would stay taken.
    field->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(seconds), engine::CallFunc::create([held] { held->releaseSlot(); })));
}

void BaseBall::releaseSlot()
{
    BubbleField* field = BubbleField::getInstance();
    // A late release never clears a ball that took the cell in the meantime.
    if (field != nullptr && field->getCell(column, row) != nullptr &&
        field->getCell(column, row)->getBallRaw() == this) {
        field->setBallAt(column, row, nullptr);
    }
    // Done even when the cell already belongs to another ball, since the registration made by
    // explode is still open.
    finishRunningAnimation(this);
}

void BaseBall::onDieComplete()
{
    if (flyingToGoal) return;  // the goal flight takes the ball away
    if (image != nullptr) image->removeFromParent();
    removeFromParent();
}

// The common end of moveToCell, fallToCell and an animated setSpecialKind. The cell gets the ball
// before the registration ends, so whatever follows the finished step finds the board filled.
// Passing stateData reports the step's own event once more before setState releases it.
void BaseBall::onArrived()
{
    if (BubbleField* field = BubbleField::getInstance()) field->setBallAt(column, row, this);
    finishRunningAnimation(this);
    setState(BallState::kIdle, stateData, true);
}

// The event must not be null. A delay below 1 changes the ball at once; a delay of 20 waits 0.2 s,
// with the streak from the source ball, if there is one, starting right away.
void BaseBall::transform(AnimationEvent* event)
{
    // The step holds its event until it has run, or until it is dropped with the ball's steps.
    auto held = engine::holdReference(event);
    addRunningAnimation(this);
    if (event->delay < 1) {
        applyTransform(event);
        return;
    }
    if (event->getSourceBall() != nullptr) {
        raiseBatchSound(BatchSound::kColourCube);
        playStreakFrom(event, 1);
    } else {
        raiseBatchSound(BatchSound::kSpecialCreated);
    }
    if (event->newKind == BallKind::kBomb) raiseBatchSound(BatchSound::kBomb);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(static_cast<float>(event->delay) * 10.0f / 1000.0f),
        engine::CallFunc::create([this, held] { finishTransform(held.get()); })));
}

void BaseBall::finishTransform(AnimationEvent* event) { applyTransform(event); }

void BaseBall::applyTransform(AnimationEvent* event)
{
    setState(BallState::kTransformed, event, true);
    if (kind == BallKind::kColourPot) {
        auto* pot = static_cast<ColorPotBall*>(attached);
        // A colour pot normally stays a pot and only its companion is recoloured. Without a new
        // colour (-1000) or without a companion it changes kind like other balls.
        if (event->newColour == -1000 || pot == nullptr) {
            setSpecialKind(event->newKind, true);
        } else {
            pot->recolour(event->newColour);
        }
    } else {
        if (event->newKind == BallKind::kBomb) raiseBatchSound(BatchSound::kBomb);
        // Set before the kind, because setSpecialKind builds the picture from the colour and may
        // then force another, such as 7 for a cube.
        if (event->newColour != -1000) colour = event->newColour;
        setSpecialKind(event->newKind, true);
    }
    raiseBatchSound(event->getSourceBall() != nullptr ? BatchSound::kColourCube
                                                      : BatchSound::kSpecialCreated);
}

// Only points within one cell of the ball give a direction: for a 66 x 66 ball (100, 30) means
// right and (140, 30) means none. In a corner the larger distance from the centre wins: (80, 90)
// is 47 across and 57 up, so it means up. A tie goes to the column.
BubblePosition BaseBall::swipeDirection(const engine::Vec2& p, float w, float h)
{
    using namespace base_ball;
    for (const SwipeRect& rect : kSwipeRects) {
        if (!inside(p, origin(rect.originX, w), origin(rect.originY, h))) continue;
        if (!rect.diagonal) return BubblePosition(rect.stepColumn, rect.stepRow);
        const float dx = p.x - w / 2.0f;
        const float dy = p.y - h / 2.0f;
        return std::fabs(dy) <= std::fabs(dx) ? BubblePosition(rect.diagonalColumn, 0)
                                              : BubblePosition(0, rect.diagonalRow);
    }
    return BubblePosition(0, 0);
}

bool BaseBall::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    BoardScreens& screens = BoardScreens::get();
    // Refusing the touch leaves it to other listeners, and this ball then gets no moved or ended
    // call for it.
    if (screens.isBoosterModeActive() || screens.isTutorialActive()) return false;
    // A ball its cell no longer holds (flying off or to its goal) leaves the touch to the board.
    const BubbleField* field = BubbleField::getInstance();
    const BubbleCell* cell = field != nullptr ? field->getCell(column, row) : nullptr;
    if (field != nullptr && (cell == nullptr || cell->getBallRaw() != this)) return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size size = getContentSize();
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(p)) return false;
    // Opens the one swipe this touch may make; swipeTowards closes it again.
    swipeDone = false;
    return true;
}

void BaseBall::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    const BoardScreens& screens = BoardScreens::get();
    if (screens.isTutorialActive() || screens.isOutsideHighlight(touch->getLocation())) return;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size size = getContentSize();
    if (engine::Rect(0, 0, size.width, size.height).containsPoint(p)) return;
    const BubblePosition direction = swipeDirection(p, size.width, size.height);
    // The touch stays open, so a later move into a neighbouring rectangle can still count as the
    // swipe.
    if (direction.column == 0 && direction.row == 0) return;
    swipeTowards(direction);
}

void BaseBall::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size size = getContentSize();
    // A touch that swiped, or that is lifted outside the ball, is not a tap.
    if (!swipeDone && engine::Rect(0, 0, size.width, size.height).containsPoint(p)) doClickJellyEffect();
}

void BaseBall::swipeTowards(BubblePosition direction)
{
    if (swipeDone) return;
    swipeDone = true;
    // The swapper or a click listener may remove the ball, so it is held until both have run.
    retain();
    // Comes before the click event, because the event carries only the neighbour and the swiped
    // ball is known from this call alone.
    if (ToolBallSwapper* swapper = ToolBallSwapper::getInstance()) swapper->onBallTouch(this);
    BubbleField* field = BubbleField::getInstance();
    BaseBall* neighbour = field != nullptr ? field->getBallAt(column + direction.column,
                                                              row + direction.row)
                                           : nullptr;
    // The neighbour may be null, at the board's edge for example, and the event is posted all the
    // same, so listeners must expect null.
    BallStateChange click{neighbour, nullptr};
    ballDispatcher()->dispatchCustomEvent(kBallClickEvent, &click);
    release();
}

}  // namespace game
