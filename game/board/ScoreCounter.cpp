#include "board/ScoreCounter.h"

#include "board/AnimationQueue.h"
#include "board/BubbleCell.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"

#include <string>

namespace game {

ScoreCounter::ScoreCounter()
{
    ballListener = engine::EventListenerCustom::create(
        kBallStateChangeEvent, [this](engine::EventCustom* event) { onBallStateChange(event); });
    BaseBall::ballDispatcher()->addEventListenerWithFixedPriority(ballListener, 2);
    cellListener = engine::EventListenerCustom::create(
        kCellPassabilityChangeEvent, [this](engine::EventCustom* event) { onCellKindChange(event); });
    BubbleCell::cellDispatcher()->addEventListenerWithFixedPriority(cellListener, 1);
}

ScoreCounter::~ScoreCounter()
{
    BaseBall::ballDispatcher()->removeEventListener(ballListener);
    BubbleCell::cellDispatcher()->removeEventListener(cellListener);
}

void ScoreCounter::onBallStateChange(engine::EventCustom* event)
{
    auto* change = static_cast<BallStateChange*>(event->getUserData());
    if (change == nullptr || change->ball == nullptr || change->data == nullptr) return;
    BaseBall* ball = change->ball;
    if (ball->getState() != BallState::kDestroyed && ball->getState() != BallState::kTransformed) return;
    const auto* animation = static_cast<const AnimationEvent*>(change->data);
    const std::int64_t score = ball->getScoreOverride() != 0 ? ball->getScoreOverride() : animation->score;
    if (score == 0) return;
    const std::string group = animation->comboId >= 0 ? "combination " + std::to_string(animation->comboId) : "";
    const engine::Vec2 p = ball->getPosition();
    queueFloatingScore(group, score, ball->getColour(), static_cast<std::int32_t>(p.x),
                       static_cast<std::int32_t>(p.y), animation->delay);
}

void ScoreCounter::onCellKindChange(engine::EventCustom* event)
{
    const auto* change = static_cast<const CellKindChangeData*>(event->getUserData());
    if (change == nullptr || change->cell == nullptr) return;
    if (change->cell->getKind() != change->previousKind) countObstacleGoal(change->previousKind);
}

}  // namespace game
