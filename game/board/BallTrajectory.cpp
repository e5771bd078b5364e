/*
 * Plays one ball's fall as a list of steps, each started by the callback that ends the one before.
 * start() registers the trajectory with the animation queue and waits out the start delay, then
 * playNextStep() takes steps from the front until none is left, puts the ball into its field cell
 * and reports the animation finished. Speed grows with each step, which sets the next step's
 * duration. The callbacks hold a plain pointer to the trajectory, so it must stay alive until the
 * last one has run.
 */
#include "board/BallTrajectory.h"

#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/BubbleField.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"

#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"

#include <new>

namespace game {

BallTrajectory* BallTrajectory::create(BaseBall* ball, std::int32_t startDelay)
{
    auto* trajectory = new (std::nothrow) BallTrajectory();
    if (trajectory == nullptr || !trajectory->init()) {
        delete trajectory;
        return nullptr;
    }
    trajectory->setBall(ball);
    trajectory->startDelay = startDelay;
    trajectory->autorelease();
    return trajectory;
}

BallTrajectory::~BallTrajectory() { setBall(nullptr); }

void BallTrajectory::setBall(BaseBall* value)
{
    if (value == ball) return;
    // Retaining the new ball before releasing the old one keeps the swap safe if the release frees
    // objects that lead to the new ball.
    if (value != nullptr) value->retain();
    if (ball != nullptr) ball->release();
    ball = value;
}

void BallTrajectory::addStep(std::int32_t kind, BubblePosition position)
{
    steps.push_back(std::make_unique<TrajectoryItem>(TrajectoryItem{kind, position}));
    // The pointer stays valid when the vector grows, because the items live on the heap.
    lastStep = steps.back().get();
}

void BallTrajectory::addStep(std::int32_t kind)
{
    // Lets a step such as a landing reuse the position of the step queued before it.
    addStep(kind, lastStep != nullptr ? lastStep->position : BubblePosition());
}

void BallTrajectory::advance()
{
    ++count;
    speed += kSpeedStep;
}

void BallTrajectory::start()
{
    // start() calls itself on every wait tick, so the flag keeps the registration to one, matching
    // the single finishRunningAnimation() at the end. Registering before the wait keeps the queue
    // from counting as idle meanwhile.
    if (!started) {
        addRunningAnimation(this);
        started = true;
    }
    // Each waiting tick also goes through advance(), so the speed is reset here; only count
    // carries over. From a count of 0, a startDelay of 2 means two waits before the first step.
    speed = kStartSpeed;
    if (count >= startDelay) {
        playNextStep();
        return;
    }
    if (BubbleField* field = BubbleField::getInstance()) {
        field->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(kWaitTick), engine::CallFunc::create([this] { start(); })));
    }
    advance();
}

void BallTrajectory::playNextStep()
{
    if (steps.empty()) {
        if (BubbleField* field = BubbleField::getInstance()) {
            // The cell must hold the ball before finishRunningAnimation(), which may start the
            // next batch or post "next_step".
            field->setBallAt(ball->getColumn(), ball->getRow(), ball);
        }
        advance();
        finishRunningAnimation(this);
        return;
    }
    // Copied because the erase destroys the item; lastStep must not be left pointing at it either.
    const TrajectoryItem step = *steps.front();
    steps.erase(steps.begin());
    if (steps.empty()) lastStep = nullptr;
    // Taken before advance(), so the first step runs at kStartSpeed.
    const float t = stepDuration(speed);
    advance();
    switch (step.kind) {
    case TrajectoryItem::kEnter: playEnter(step, t); break;
    case TrajectoryItem::kLanding: playLanding(t); break;
    // A portal move has no animation of its own: it plays as a move, so the fall always ends.
    case TrajectoryItem::kPortal:
    case TrajectoryItem::kMove: playMove(step, t); break;
    default: playNextStep(); break;
    }
}

void BallTrajectory::playMove(const TrajectoryItem& step, float t)
{
    // The logical cell changes before the picture arrives; landing, hops and the final placement
    // read it back from the ball.
    ball->setBubblePosition(step.position.column, step.position.row);
    ball->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(t, BoardGeometry::cellPosition(step.position.column, step.position.row)),
        engine::CallFunc::create([this] { playNextStep(); })));
}

void BallTrajectory::playEnter(const TrajectoryItem& step, float t)
{
    const engine::Vec2 target = BoardGeometry::cellPosition(step.position.column, step.position.row);
    if (BubbleField* field = BubbleField::getInstance(); field != nullptr && ball->getParent() != field) {
        field->addChild(ball);
    }
    ball->setBubblePosition(step.position.column, step.position.row);
    ball->setOpacity(0);
    // Starts one cell above the target, fully transparent, and fades in over the same time as the
    // drop.
    ball->setPosition(engine::Vec2(target.x, target.y + BoardGeometry::kCellSize));
    ball->runAction(engine::Sequence::createWithTwoActions(
        engine::Spawn::createWithTwoActions(engine::MoveTo::create(t, target), engine::FadeIn::create(t)),
        engine::CallFunc::create([this] { playNextStep(); })));
}

void BallTrajectory::playLanding(float t)
{
    // A ball without a picture skips its landing but goes on, so its fall still ends.
    if (ball->getImage() == nullptr) {
        playNextStep();
        return;
    }
    // Both landing forms hold up the next step for 2d: at t = 0.14, d is 0.1 and the wait 0.2
    // seconds.
    const float d = t / 1.4f;
    if (!ball->hasLandingBounce()) {
        playHop(1, d, 6.0f);
        return;
    }
    ball->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(2.0f * d), engine::CallFunc::create([this] { playNextStep(); })));
    // The squash lasts a fixed 0.5 seconds beside the delay above, so it doesn't hold up the fall.
    // The ball scales in height while its image scales in width the opposite way, and both end at
    // 1.
    ball->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::ScaleTo::create(0.2f, 1.0f, 0.9f), 1.3f),
        engine::EaseIn::create(engine::ScaleTo::create(0.2f, 1.0f, 1.08f), 1.3f),
        engine::EaseOut::create(engine::ScaleTo::create(0.1f, 1.0f, 1.0f), 1.2f), nullptr));
    ball->getImage()->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::ScaleTo::create(0.2f, 1.1f, 1.0f), 1.3f),
        engine::EaseIn::create(engine::ScaleTo::create(0.2f, 0.9f, 1.0f), 1.3f),
        engine::EaseOut::create(engine::ScaleTo::create(0.1f, 1.0f, 1.0f), 1.2f), nullptr));
}

// Each hop rises and falls in d seconds each, then calls itself with half the height: two hops
// from 6 would reach 6, then 3. At zero hops the fall goes on.
void BallTrajectory::playHop(std::int32_t hops, float d, float height)
{
    if (hops == 0) {
        playNextStep();
        return;
    }
    // Taken from the cell rather than the current position, so the ball comes to rest exactly on
    // its cell.
    const engine::Vec2 rest = BoardGeometry::cellPosition(ball->getColumn(), ball->getRow());
    ball->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(d, engine::Vec2(rest.x, rest.y + height)), 3.0f),
        engine::EaseIn::create(engine::MoveTo::create(d, rest), 3.0f),
        engine::CallFunc::create([this, hops, d, height] { playHop(hops - 1, d, height * 0.5f); }),
        nullptr));
}

}  // namespace game
