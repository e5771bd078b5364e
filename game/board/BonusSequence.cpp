#include "board/BonusSequence.h"

#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/FloatingWordsLayer.h"
#include "pieces/BaseBall.h"
#include "shell/ArtLookup.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/Tools.h"
#include "shell/Utils.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"
#include "base/HeldReference.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace game {

namespace {
namespace bonus_sequence {

constexpr float kLaunchSpacing = 0.1f;
constexpr float kFlightSeconds = 0.6f;
constexpr float kStarScale = 1.4f;
constexpr float kCellCentre = 33.0f;

/// A ball held by a reference for as long as an action may still need it.
using HeldBall = std::shared_ptr<BaseBall>;

struct State {
    std::function<void()> done;
    std::int32_t landed = 0;
    std::int32_t inFlight = 0;
    engine::EventListenerCustom* stepListener = nullptr;
    /// The specials on the board when the armed lines had all gone off: the last phase sets off
    /// these and no others. Specials that its own cascades make stay on the board, so the
    /// sequence ends (on a board of few colours every explosion can make more specials than it
    /// uses, and setting those off too could go on for many minutes).
    std::vector<HeldBall> lastSpecials;
    bool lastPhase = false;
};

State& state()
{
    static State sequence;
    return sequence;
}

HeldBall hold(BaseBall* ball) { return engine::holdReference(ball); }

engine::EventDispatcher* fieldDispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

/// Every visible ball of the board, rows from the top, each left to right.
template <typename Visit>
void forEachBall(Visit visit)
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    for (const auto& rowCells : field->getCells()) {
        for (BubbleCell* cell : rowCells) {
            if (BaseBall* ball = cell->getBall()) visit(ball);
        }
    }
}

/// The node that carries the stars: the floating words layer, else the field.
engine::Node* starLayer()
{
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) return layer;
    return BubbleField::getInstance();
}

/// A point of `node`'s space in the star layer's space.
engine::Vec2 inStarLayer(const engine::Node* node, const engine::Vec2& local)
{
    return starLayer()->convertToNodeSpace(node->convertToWorldSpace(local));
}

void postUpdate(const char* name)
{
    postGameEvent(name);
    BoardScreens::get().updateCounters();
}

void onStepFinished(engine::EventCustom* event);

void countMove()
{
    ++GGame::getInstance()->movesUsed;
    postUpdate(GameEvents::kUpdateMoves);
}

void onStarLanded(BaseBall* ball)
{
    State& s = state();
    BoardScreens& screens = BoardScreens::get();
    // 1.-2. The star arrives; its ball goes off in the order the stars landed.
    screens.playSound("sound_create");
    ball->setCountdown(++s.landed);
    // 3.-4. The move's points, shown over the ball.
    GGame* level = GGame::getInstance();
    level->setScore(level->getScore() + kBonusMovePoints);
    postUpdate(GameEvents::kUpdateScore);
    const engine::Vec2 at = inStarLayer(ball, engine::Vec2::ZERO);
    screens.showScoreDelayed(kBonusMovePoints, ball->getColour(), static_cast<std::int32_t>(at.x),
                             static_cast<std::int32_t>(at.y), 0);
    // 5. An armed line special, across or down at even odds.
    static constexpr std::int32_t kLines[] = {BallKind::kFiredHorizontalLine, BallKind::kFiredVerticalLine};
    ball->setSpecialKind(kLines[std::min(1, static_cast<int>(2.0f * Tools::random()))], false);
    // 6. The last star in starts the explosions.
    if (--s.inFlight == 0) onStepFinished(nullptr);
}

void flyStar(const HeldBall& ball)
{
    engine::Node* layer = starLayer();
    if (layer == nullptr) return;
    // 1.-2. The star leaves from the move counter (an invisible one without its picture).
    engine::Node* star = ArtLookup::frameSprite("movestar.png");
    if (star == nullptr) star = engine::Node::create();
    star->setScale(kStarScale);
    star->setPosition(layer->convertToNodeSpace(BoardScreens::get().movesLabelWorldPosition()));
    layer->addChild(star);
    // 3. The counter drops as the star leaves.
    countMove();
    // 4. It lands on the ball's centre.
    const engine::Vec2 target = inStarLayer(ball.get(), engine::Vec2(kCellCentre, kCellCentre));
    star->runAction(engine::Sequence::create(engine::MoveTo::create(kFlightSeconds, target),
                                             engine::CallFunc::create([ball] { onStarLanded(ball.get()); }),
                                             engine::CallFunc::create([star] { star->removeFromParent(); }), nullptr));
}

/// Sends a star for each move left, 0.1 s apart, to random coloured balls; answers how many.
std::int32_t launchStars()
{
    const GGame* level = GGame::getInstance();
    const std::int32_t movesLeft = level->moveLimit - level->movesUsed;
    std::vector<BaseBall*> candidates;
    forEachBall([&candidates](BaseBall* ball) {
        if (BallColour::isPlain(ball->getColour())) candidates.push_back(ball);
    });
    BubbleField* field = BubbleField::getInstance();
    std::int32_t launched = 0;
    for (std::int32_t j = 0; j < movesLeft && field != nullptr; ++j) {
        BaseBall* ball = Utils::vectorRandomPopPtr(candidates);
        if (ball == nullptr) break;
        HeldBall held = hold(ball);
        field->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(static_cast<float>(j + 1) * kLaunchSpacing),
            engine::CallFunc::create([held] { flyStar(held); })));
        ++state().inFlight;
        ++launched;
    }
    return launched;
}

/// Every positive countdown drops by the smallest of them; true when any was lowered (the
/// balls that had the smallest are now armed at 0).
bool lowerCountdowns()
{
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    forEachBall([&smallest](BaseBall* ball) {
        if (ball->getCountdown() > 0) smallest = std::min(smallest, ball->getCountdown());
    });
    if (smallest == std::numeric_limits<std::int32_t>::max()) return false;
    forEachBall([smallest](BaseBall* ball) {
        if (ball->getCountdown() > 0) ball->setCountdown(ball->getCountdown() - smallest);
    });
    return true;
}

bool isUnfiredSpecial(const BaseBall* ball)
{
    const std::int32_t kind = ball->getSpecialKind();
    return ball->getColour() != BallColour::kNone && kind >= BallKind::kHorizontalLine && kind <= BallKind::kColourCube;
}

/// Remembers the specials on the board now, for the last phase.
void rememberLastSpecials()
{
    State& s = state();
    s.lastPhase = true;
    s.lastSpecials.clear();
    forEachBall([&s](BaseBall* ball) {
        if (isUnfiredSpecial(ball)) s.lastSpecials.push_back(hold(ball));
    });
}

void continueLastPhase();

/// Sets off the first special left on the board of those remembered for the last phase; false
/// when none is. Each remembered special has one go: one that sets nothing off is not tried again.
bool activateNextSpecial()
{
    auto& remembered = state().lastSpecials;
    BaseBall* next = nullptr;
    forEachBall([&next, &remembered](BaseBall* ball) {
        if (next != nullptr || !isUnfiredSpecial(ball)) return;
        const bool known = std::any_of(remembered.begin(), remembered.end(),
                                       [ball](const HeldBall& held) { return held.get() == ball; });
        if (known) next = ball;
    });
    if (next == nullptr) return false;
    HeldBall held = hold(next);
    remembered.erase(std::remove_if(remembered.begin(), remembered.end(),
                                    [next](const HeldBall& ball) { return ball.get() == next; }),
                     remembered.end());
    // A special whose activation resolves nothing hands on to the next remembered one.
    if (next->getSpecialKind() == BallKind::kBomb) {
        // A bomb goes off where it stands.
        auto balls = std::make_unique<std::vector<BaseBall*>>(1, next);
        FieldMechanics::resolveAfterActivation(continueLastPhase, false, std::move(balls));
        return true;
    }
    // Lines and the colour cube are armed and go off in the next resolution.
    static constexpr std::int32_t kArmed[] = {0, BallKind::kFiredHorizontalLine, BallKind::kFiredVerticalLine, 0,
                                              BallKind::kFiredColourCube};
    next->setSpecialKind(kArmed[next->getSpecialKind()], false);
    next->setCountdown(0);
    FieldMechanics::resolveAfterActivation(continueLastPhase, false, nullptr);
    return true;
}

void continueLastPhase()
{
    if (!activateNextSpecial()) finishBonusSequence();
}

void onStepFinished(engine::EventCustom* event)
{
    // 1. While the sequence runs, the board's other settle listeners do not act.
    if (event != nullptr) event->stopPropagation();
    // 2.-3. The next armed special (or specials) goes off, and the board resolves.
    if (lowerCountdowns()) {
        FieldMechanics::resolveAfterActivation(finishBonusSequence, false, nullptr);
        return;
    }
    // 4. Then every other special, one at a time, until none of those on the board when this
    //    phase began is left.
    if (!state().lastPhase) rememberLastSpecials();
    continueLastPhase();
}

void stopListening()
{
    State& s = state();
    if (s.stepListener == nullptr) return;
    fieldDispatcher()->removeEventListener(s.stepListener);
    s.stepListener = nullptr;
}

}  // namespace bonus_sequence
}  // namespace

void startBonusSequence(const std::function<void()>& done)
{
    using namespace bonus_sequence;
    State& s = state();
    stopListening();
    // 1. Nothing landed or flying yet.
    s.done = done;
    s.landed = 0;
    s.inFlight = 0;
    s.lastSpecials.clear();
    s.lastPhase = false;
    // 2. The stars.
    const std::int32_t launched = launchStars();
    // 3. Every settle of the board drives the next step.
    s.stepListener = engine::EventListenerCustom::create(BoardEventNames::kFinDoStep, onStepFinished);
    fieldDispatcher()->addEventListenerWithFixedPriority(s.stepListener, -1);
    // 4. Without stars the specials go off at once.
    if (launched == 0) onStepFinished(nullptr);
}

void finishBonusSequence()
{
    using namespace bonus_sequence;
    stopListening();
    state().lastSpecials.clear();
    state().lastPhase = false;
    std::function<void()> done = std::move(state().done);
    state().done = nullptr;
    if (done) done();
}

void cancelBonusSequence()
{
    using namespace bonus_sequence;
    stopListening();
    state().done = nullptr;
    state().inFlight = 0;
    state().lastSpecials.clear();
    state().lastPhase = false;
}

bool isBonusSequenceRunning() { return bonus_sequence::state().stepListener != nullptr; }

}  // namespace game
