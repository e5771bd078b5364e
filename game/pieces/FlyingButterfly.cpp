#include "pieces/FlyingButterfly.h"

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "board/SideGoals.h"
#include "board/WheelRoll.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"
#include "shell/ArtLookup.h"
#include "shell/Utils.h"

#include "2d/Animate.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace game {

namespace {
namespace flying_butterfly {

struct Run {
    bool busy = false;
    bool launched = false;
    bool releasePending = false;
    BaseBall* releasedBall = nullptr;  // retained while it flies off
    std::int32_t releasedColour = 0;
    std::vector<FlyingButterfly*> flying;   // not owned (the effect node holds them)
    std::vector<FlyingButterfly*> arrived;  // one reference each
    AnimationBatch collected;               // one reference each
};

Run& run()
{
    static Run state;
    return state;
}

/// Where the butterflies take off, before the half-cell offset.
const engine::Vec2 kStartPoint = engine::Vec2::ZERO;

void stopHintTimer()
{
    BubbleField* field = BubbleField::getInstance();
    if (field != nullptr && field->getSuggest() != nullptr) field->getSuggest()->stopHintTimer();
}

void releaseArrived()
{
    for (FlyingButterfly* butterfly : run().arrived) butterfly->Ref::release();  // not the static release(ball)
    run().arrived.clear();
}

void dropCollected()
{
    for (AnimationEvent* event : run().collected) event->release();
    run().collected.clear();
}

void forgetReleasedBall()
{
    Run& state = run();
    if (state.releasedBall == nullptr) return;
    state.releasedBall->stopAllActions();
    state.releasedBall->removeFromParent();
    state.releasedBall->release();
    state.releasedBall = nullptr;
}

}  // namespace flying_butterfly
}  // namespace

bool FlyingButterfly::release(BaseBall* ball)
{
    using namespace flying_butterfly;
    Run& state = run();
    BubbleField* field = BubbleField::getInstance();
    if (state.busy || ball == nullptr || field == nullptr) return false;
    // 1. A new run.
    state.busy = true;
    state.launched = false;
    state.releasePending = true;
    forgetReleasedBall();
    ball->retain();
    state.releasedBall = ball;
    state.releasedColour = ball->getColour();
    // 2. The board holds still.
    FieldMechanics::setBoardReady(false);
    stopHintTimer();
    // 3. Off the nearer side, halfway down.
    const float width = BoardGeometry::kCellSize * static_cast<float>(BoardGeometry::columns());
    const float height = BoardGeometry::kCellSize * static_cast<float>(BoardGeometry::rows());
    const engine::Vec2 p = ball->getPosition();
    const engine::Vec2 target(p.x > width / 2.0f ? width + 100.0f : -100.0f, p.y * 0.5f - height * 0.25f);
    // 4.-5. The ball leaves its cell's layer and flies.
    ball->removeFromParent();
    field->getEffectNode()->addChild(ball);
    ball->runAction(engine::Sequence::createWithTwoActions(engine::MoveTo::create(kReleaseSeconds, target),
                                                           engine::CallFunc::create(onReleasedBallGone)));
    // 6. It pulses on its way.
    if (ball->getImage() != nullptr) ball->getImage()->startPulse();
    return true;
}

void FlyingButterfly::onReleasedBallGone()
{
    flying_butterfly::forgetReleasedBall();
    launch();
}

void FlyingButterfly::onBoardIdle()
{
    using namespace flying_butterfly;
    FieldMechanics::setBoardReady(false);
    stopHintTimer();
    if (run().busy) {
        launch();
        return;
    }
    run().releasePending = false;
    FieldMechanics::fallAndRefill();
}

void FlyingButterfly::launch()
{
    using namespace flying_butterfly;
    Run& state = run();
    // A wheel still rolling resolves the board when it has gone: the butterflies wait for the
    // board's next idle step, or their clearings would land in the middle of that resolution.
    if (FieldMechanics::isLevelFinished() || FieldMechanics::hasPendingSteps() || state.launched ||
        state.releasedBall != nullptr || isWheelRolling()) {
        return;
    }
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    // 1. A fresh start.
    state.launched = true;
    releaseArrived();
    dropCollected();
    state.flying.clear();
    // 2. Every plain ball of the colour, rows from the top.
    std::vector<BaseBall*> candidates;
    for (const auto& rowCells : field->getCells()) {
        for (BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBall();
            if (ball != nullptr && ball->getSpecialKind() == 0 && ball->getColour() == state.releasedColour) {
                candidates.push_back(ball);
            }
        }
    }
    // 3. Nothing to reach.
    if (candidates.empty()) {
        finishRun();
        return;
    }
    // 4. Up to three butterflies, to random targets.
    for (int i = 0; i < kMaxButterflies && !candidates.empty(); ++i) {
        if (FlyingButterfly* butterfly = createFor(Utils::vectorRandomPopPtr(candidates))) butterfly->fly();
    }
    BoardScreens::get().playSound("butterfly");
}

FlyingButterfly* FlyingButterfly::createFor(BaseBall* target)
{
    auto* butterfly = new (std::nothrow) FlyingButterfly(target);
    if (butterfly == nullptr || !butterfly->init()) {
        delete butterfly;
        return nullptr;
    }
    butterfly->autorelease();
    return butterfly;
}

FlyingButterfly::FlyingButterfly(BaseBall* ball) : target(ball) { target->retain(); }

FlyingButterfly::~FlyingButterfly()
{
    std::vector<FlyingButterfly*>& flying = flying_butterfly::run().flying;
    flying.erase(std::remove(flying.begin(), flying.end(), this), flying.end());
    target->release();
}

void FlyingButterfly::fly()
{
    using namespace flying_butterfly;
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    // 1. In the air.
    run().flying.push_back(this);
    // 2. The picture of the target's colour, flapping.
    const std::string name = "embed_boosterButterfly" + std::to_string(target->getColour());
    sprite = ArtLookup::frameSprite(name + "0001.png");
    if (sprite != nullptr) {
        if (engine::Animation* flap = ArtLookup::animation(name)) sprite->runAction(engine::Animate::create(flap));
        addChild(sprite);
    }
    field->getEffectNode()->addChild(this);
    // 3. From the take-off point to the target's centre, facing the way it flies.
    const engine::Vec2 half(BoardGeometry::kCellSize / 2.0f, BoardGeometry::kCellSize / 2.0f);
    const engine::Vec2 start = kStartPoint + half;
    const engine::Vec2 end = target->getPosition() + half;
    setPosition(start);
    if (sprite != nullptr) {
        const double heading = std::atan2(end.y - start.y, end.x - start.x) + M_PI / 2.0;
        sprite->setRotation(static_cast<float>(heading * 57.29578));
    }
    // 4. The flight.
    runAction(engine::Sequence::createWithTwoActions(engine::MoveTo::create(kFlightSeconds, end),
                                                     engine::CallFunc::create([this] { onArrive(); })));
}

void FlyingButterfly::onArrive()
{
    using namespace flying_butterfly;
    Run& state = run();
    // 1. The target's clearing is collected; a target that left its cell meanwhile is spared.
    BubbleField* field = BubbleField::getInstance();
    BubbleCell* cell = field != nullptr ? field->getCell(target->getColumn(), target->getRow()) : nullptr;
    if (cell != nullptr && cell->getBallRaw() == target) {
        AnimationEvent* event = AnimationEvent::make(AnimationEvent::kDestroy, target->getColumn(), target->getRow());
        event->score = kTargetScore;
        state.collected.push_back(event);
        // A ball of a collect goal's colour counts for it, as one a line clears does: it flies
        // to the goal's icon as well.
        countColourGoal(1, target->getColour());
        countSecondColourGoal(1, target->getColour());
    }
    // 2. The hint stops.
    if (field != nullptr && field->getSuggest() != nullptr) field->getSuggest()->stopHint();
    // 3. Landed.
    retain();
    state.arrived.push_back(this);
    auto found = std::find(state.flying.begin(), state.flying.end(), this);
    if (found != state.flying.end()) state.flying.erase(found);
    // 4. The last one ends the run.
    if (state.flying.empty()) finishRun();
}

void FlyingButterfly::finishRun()
{
    using namespace flying_butterfly;
    Run& state = run();
    state.busy = false;
    if (state.collected.empty()) {
        FieldMechanics::fallAndRefill();
    } else {
        const AnimationBatch batch = std::move(state.collected);
        state.collected.clear();
        enqueueAnimationBatch(batch);
    }
    for (FlyingButterfly* butterfly : state.arrived) butterfly->removeFromParent();
}

bool FlyingButterfly::isBusy() { return flying_butterfly::run().busy; }

bool FlyingButterfly::isReleasePending() { return flying_butterfly::run().releasePending; }

int FlyingButterfly::flyingCount() { return static_cast<int>(flying_butterfly::run().flying.size()); }

void FlyingButterfly::reset()
{
    using namespace flying_butterfly;
    Run& state = run();
    const std::vector<FlyingButterfly*> flying = std::move(state.flying);
    state.flying.clear();
    for (FlyingButterfly* butterfly : flying) {
        butterfly->stopAllActions();
        butterfly->removeFromParent();
    }
    releaseArrived();
    dropCollected();
    forgetReleasedBall();
    state.busy = false;
    state.launched = false;
    state.releasePending = false;
    state.releasedColour = 0;
}

}  // namespace game
