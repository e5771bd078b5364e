#include "board/ScoreCounter.h"

#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FloatingWordsLayer.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"

#include <algorithm>

namespace game {

namespace {
namespace score_counter {

/// `local` of `node`'s space in the floating words layer's coordinates (world ones without a
/// layer), truncated.
void placeInLayer(const engine::Node* node, const engine::Vec2& local, ScoreCounterStruct& entry)
{
    engine::Vec2 point = node->convertToWorldSpace(local);
    if (const FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) point = layer->convertToNodeSpace(point);
    entry.x = static_cast<std::int32_t>(point.x);
    entry.y = static_cast<std::int32_t>(point.y);
}

ScoreCounterStruct entryFor(const AnimationEvent* event, std::int64_t points, bool fixed)
{
    ScoreCounterStruct entry;
    entry.comboName = event->comboId >= 0 ? std::to_string(event->comboId) : std::string();
    entry.points = points;
    entry.delay = event->delay;
    entry.fixed = fixed;
    return entry;
}

void takeBall(const BaseBall* ball, ScoreCounterStruct& entry)
{
    entry.colour = ball->getColour();
    placeInLayer(ball, engine::Vec2::ZERO, entry);
}

engine::EventListenerCustom* listen(engine::EventDispatcher* dispatcher, const char* name,
                                    const std::function<void(engine::EventCustom*)>& handler)
{
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, handler);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

}  // namespace score_counter
}  // namespace

ScoreCounter::ScoreCounter()
{
    using score_counter::listen;
    ballListener = listen(BaseBall::ballDispatcher(), kBallStateChangeEvent, [this](engine::EventCustom* e) {
        const auto* change = static_cast<const BallStateChange*>(e->getUserData());
        if (change != nullptr) onBallChanged(change->ball, static_cast<AnimationEvent*>(change->data));
    });
    cellListener = listen(BubbleCell::cellDispatcher(), kCellPassabilityChangeEvent, [this](engine::EventCustom* e) {
        const auto* change = static_cast<const CellKindChangeData*>(e->getUserData());
        if (change != nullptr) onCellDamaged(change->cell, change->event, change->previousKind);
    });
    stepStartListener = listen(getBoardEventBus(), BoardEventNames::kScoreFlowStepStart,
                               [this](engine::EventCustom*) { onStepStart(); });
    stepEndListener = listen(getBoardEventBus(), BoardEventNames::kScoreFlowStepEnd,
                             [this](engine::EventCustom*) { onStepEnd(); });
}

ScoreCounter::~ScoreCounter()
{
    BaseBall::ballDispatcher()->removeEventListener(ballListener);
    BubbleCell::cellDispatcher()->removeEventListener(cellListener);
    getBoardEventBus()->removeEventListener(stepStartListener);
    getBoardEventBus()->removeEventListener(stepEndListener);
    clear();
}

void ScoreCounter::onBallChanged(BaseBall* ball, AnimationEvent* event)
{
    if (ball == nullptr || event == nullptr) return;
    // 1. A transformed or destroyed ball scores the event's value, or the penalty; a colour pot
    //    scores nothing when it goes (but still opens its event's entry).
    const std::int32_t state = ball->getState();
    if (state != BallState::kTransformed && state != BallState::kDestroyed) return;
    std::int64_t points = event->penalty ? kPenaltyPoints : event->score;
    if (state == BallState::kDestroyed && ball->getSpecialKind() == BallKind::kColourPot) points = 0;
    // 2. A score of the ball's own replaces it and fixes the entry.
    const bool fixed = ball->getScoreOverride() != 0;
    if (fixed) points = ball->getScoreOverride();
    // 3. Named, coloured and placed after the ball.
    ScoreCounterStruct entry = score_counter::entryFor(event, points, fixed);
    score_counter::takeBall(ball, entry);
    add(event, entry);
}

void ScoreCounter::onCellDamaged(BubbleCell* cell, AnimationEvent* event, std::int32_t previousKind)
{
    if (cell == nullptr) return;
    // 1. Only background layers and the kinds that hold a ball in place count.
    const bool background = previousKind == 3 || previousKind == 4;
    const bool antiMove = BubbleCell::isAntiMoveKindCode(previousKind);
    if (!background && !antiMove) return;
    const bool ballDestroyed = event != nullptr && event->type == AnimationEvent::kDestroy;
    // 2. The obstacle counts for the side goals when a destroyed ball takes it off, and when a
    //    ball of a line turns into a special in its cell: that line takes the layer off as well.
    if (ballDestroyed || (event != nullptr && event->type == AnimationEvent::kTransform)) {
        countObstacleGoal(previousKind);
    }
    if (event == nullptr) return;
    // 3. On "time" levels a background layer scores only under a destroyed ball.
    if (background && !ballDestroyed && GGame::getInstance()->type == GGame::kTypeTime) return;
    // 4. 1000 points, placed at the cell's ball (or the cell itself when it holds none).
    ScoreCounterStruct entry = score_counter::entryFor(event, kCellDamagePoints, antiMove);
    if (const BaseBall* ball = cell->getBall()) {
        score_counter::takeBall(ball, entry);
    } else if (const BubbleField* field = BubbleField::getInstance()) {
        score_counter::placeInLayer(field, BoardGeometry::cellPosition(cell->getColumn(), cell->getRow()), entry);
    }
    add(event, entry);
}

void ScoreCounter::add(AnimationEvent* event, const ScoreCounterStruct& entry)
{
    auto stored = std::find_if(entries.begin(), entries.end(), [event](const auto& e) { return e.first == event; });
    // 1. The event's first points open its entry.
    if (stored == entries.end()) {
        event->retain();
        entries.emplace_back(event, entry);
        return;
    }
    // 2. Fixed points stay as they are.
    ScoreCounterStruct& kept = stored->second;
    if (kept.fixed) return;
    // 3. Fixed points replace the sum, others add to it; name, colour, place and delay stay.
    kept.points = entry.fixed ? entry.points : kept.points + entry.points;
    kept.fixed = entry.fixed;
}

void ScoreCounter::onStepStart() { clear(); }

void ScoreCounter::onStepEnd()
{
    for (const auto& [event, entry] : entries) {
        (void)event;
        queueFloatingScore(entry.comboName, entry.points, entry.colour, entry.x, entry.y, entry.delay);
    }
}

void ScoreCounter::clear()
{
    for (const auto& [event, entry] : entries) {
        (void)entry;
        event->release();
    }
    entries.clear();
}

}  // namespace game
