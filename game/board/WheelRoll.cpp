#include "board/WheelRoll.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"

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
#include <cmath>
#include <memory>

namespace game {
namespace {
namespace wheel_roll {

BaseBall* rollingWheel = nullptr;  // retained while it waits or rolls
bool rolling = false;
bool moving = false;
engine::EventListenerCustom* listener = nullptr;

BaseBall* ballAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& cells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return cells[static_cast<std::size_t>(column)]->getBall();
}

bool inBoard(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    return row >= 0 && static_cast<std::size_t>(row) < grid.size() && column >= 0 &&
           static_cast<std::size_t>(column) < grid[static_cast<std::size_t>(row)].size();
}

/// The plain balls (kind 0, no ingredient) on the way, up to three.
std::vector<BaseBall*> ballsOnTheWay(const CellGrid& grid, BubblePosition from, BubblePosition step)
{
    std::vector<BaseBall*> balls;
    if (step.column == 0 && step.row == 0) return balls;
    for (BubblePosition p = from; inBoard(grid, p.column, p.row) && balls.size() < kWheelBallsWanted;
         p = BubblePosition(p.column + step.column, p.row + step.row)) {
        BaseBall* ball = ballAt(grid, p.column, p.row);
        if (ball != nullptr && ball->getSpecialKind() == BallKind::kPlain && !ball->isIngredient()) balls.push_back(ball);
    }
    return balls;
}

void stopListening()
{
    if (listener == nullptr) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener = nullptr;
}

/// A passed ball turns into an armed line across the wheel's path.
void armPassedBall(BaseBall* ball, bool alongY)
{
    ball->setSpecialKind(alongY ? BallKind::kFiredHorizontalLine : BallKind::kFiredVerticalLine, false);
}

void finishWheelRoll()
{
    rolling = false;
    moving = false;
    BaseBall* wheel = rollingWheel;
    rollingWheel = nullptr;
    if (wheel != nullptr) {
        wheel->removeFromParent();
        wheel->release();
    }
    onWheelStepFinished(nullptr);
}

void rollWheel()
{
    BaseBall* wheel = rollingWheel;
    BubbleField* field = BubbleField::getInstance();
    if (wheel == nullptr || field == nullptr) {
        finishWheelRoll();
        return;
    }
    std::vector<BaseBall*> passed;
    const BubblePosition d =
        chooseWheelDirection(field->getCells(), wheel->getBubblePosition(), wheel->getRollDirection(), &passed);
    wheel->setRollDirection(d);
    // The target: off the field along the moving axis; the time follows the distance.
    const engine::Vec2 from = wheel->getPosition();
    engine::Vec2 to = from;
    const bool alongY = d.column == 0;
    if (!alongY) to.x = d.column > 0 ? kWheelFarEdge : kWheelNearEdge;
    if (alongY) to.y = d.row > 0 ? kWheelNearEdge : kWheelFarEdge;  // rows grow downwards
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    const float duration = 1.5f * distance / kWheelRollSpeed;
    wheel->runAction(engine::Sequence::createWithTwoActions(engine::MoveTo::create(duration, to),
                                                            engine::CallFunc::create(finishWheelRoll)));
    // Each passed ball turns when the wheel's centre reaches it.
    for (BaseBall* ball : passed) {
        const engine::Vec2 at = ball->getPosition();
        const float reach = std::hypot(at.x - from.x, at.y - from.y);
        const float when = distance > 0 ? duration * std::min(1.0f, reach / distance) : 0.0f;
        // The callback holds the ball: when it is dropped unrun with the wheel's actions (the
        // wheel leaves the field in the frame it reaches the ball, or the board goes first),
        // the ball is let go all the same.
        const std::shared_ptr<BaseBall> held = engine::holdReference(ball);
        wheel->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(when), engine::CallFunc::create([held, alongY] {
                if (held->getParent() != nullptr && held->getSpecialKind() == BallKind::kPlain) {
                    armPassedBall(held.get(), alongY);
                }
            })));
    }
}

}  // namespace wheel_roll
}  // namespace

bool startWheelRoll(BaseBall* wheel)
{
    using namespace wheel_roll;
    // Once the level is decided the board's settles drive the bonus, which takes them before any
    // other listener: a wheel would wait for one for good, its picture left standing over the
    // ball that falls into its cell. A wheel struck then bursts where it stands.
    if (wheel == nullptr || rolling || FieldMechanics::isLevelFinished()) return false;
    wheel->retain();
    rollingWheel = wheel;
    rolling = true;
    listener = engine::EventListenerCustom::create(BoardEventNames::kFinDoStep, onWheelStepFinished);
    // Before the gameplay layer's own "FIN_DO_STEP" listener, which must not see the event.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    return true;
}

void onWheelStepFinished(engine::EventCustom* event)
{
    using namespace wheel_roll;
    if (listener == nullptr) return;  // a listener left behind by a level that ended meanwhile
    if (event != nullptr) event->stopPropagation();
    if (rolling) {
        FieldMechanics::setBoardReady(false);
        BubbleField* field = BubbleField::getInstance();
        if (field != nullptr && field->getSuggest() != nullptr) field->getSuggest()->stopHintTimer();
        if (!moving) {
            moving = true;
            rollWheel();
        }
        return;
    }
    stopListening();
    // The settle the wheel waited for went to it alone. When the roll sets nothing off, the board
    // has settled again at once: that settle is told as any other, so the turn ends and the level
    // is judged (a puzzle emptied by the wheel is won).
    FieldMechanics::resolveAfterActivation(
        [] {
            FieldMechanics::setBoardReady(true);
            FieldMechanics::onNextStep();
        },
        false, nullptr);
}

BubblePosition chooseWheelDirection(const CellGrid& grid, BubblePosition from, BubblePosition direction,
                                    std::vector<BaseBall*>* passed)
{
    using namespace wheel_roll;
    const BubblePosition d = direction;
    std::vector<BubblePosition> candidates = {d, BubblePosition(-d.column, -d.row)};
    if (d.column == 0) {
        candidates.emplace_back(1, 0);
        candidates.emplace_back(-1, 0);
    } else {
        candidates.emplace_back(0, 1);
        candidates.emplace_back(0, -1);
    }
    std::vector<std::size_t> counts;
    for (const BubblePosition& c : candidates) counts.push_back(ballsOnTheWay(grid, from, c).size());
    BubblePosition chosen = d;
    if (counts[0] < kWheelBallsWanted) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            if (counts[i] > counts[best]) best = i;
        }
        chosen = candidates[best];
    }
    if (passed != nullptr) *passed = ballsOnTheWay(grid, from, chosen);
    return chosen;
}

bool isWheelRolling() { return wheel_roll::rolling; }

void resetWheelRoll()
{
    using namespace wheel_roll;
    rolling = false;
    moving = false;
    listener = nullptr;  // a registered one stays inert (see onWheelStepFinished)
    if (rollingWheel != nullptr) rollingWheel->release();
    rollingWheel = nullptr;
}

}  // namespace game
