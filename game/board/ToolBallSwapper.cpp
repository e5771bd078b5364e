/*
 * Turns clicks on balls into swaps. The first accepted click selects a ball, and a second one on a
 * neighbour tests the pair against the grid, then queues the swap animation together with the step
 * that follows it. A rejected pair gets a second batch that moves both balls back. The selected
 * ball is retained while it is held, so changes of selection go through clearSelection, which
 * releases it.
 */
#include "board/ToolBallSwapper.h"

#include "board/AnimationQueue.h"
#include "board/BallGenerator.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "board/MatchFinder.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <cstdlib>

namespace game {

// Static, so the count carries over from one swapper to the next.
std::int32_t ToolBallSwapper::swapsSinceIngredient = 0;

namespace {
namespace ball_swapper {

ToolBallSwapper* liveSwapper = nullptr;

AnimationEvent* swapEvent(BaseBall* ball, BubblePosition from, BubblePosition to)
{
    AnimationEvent* event = AnimationEvent::make(AnimationEvent::kFall, from.column, from.row);
    event->targetColumn = to.column;
    event->targetRow = to.row;
    event->setBall(ball);
    return event;
}

// Cells (3,4) and (3,5) are neighbours; (3,4) and (4,5) are not, as diagonals do not count, and
// neither is a cell to itself.
bool areNeighbours(BubblePosition a, BubblePosition b)
{
    return (a.column == b.column && std::abs(a.row - b.row) == 1) ||
           (a.row == b.row && std::abs(a.column - b.column) == 1);
}

}  // namespace ball_swapper
}  // namespace

ToolBallSwapper::ToolBallSwapper() { ball_swapper::liveSwapper = this; }

// The selection is released directly, before disable(), so that clearSelection finds nothing and
// leaves the ball's picture alone. The listener has to go because its lambda holds this object.
// The live pointer is cleared only if no newer swapper has taken it over.
ToolBallSwapper::~ToolBallSwapper()
{
    if (selected != nullptr) selected->release();
    selected = nullptr;
    disable();
    if (ball_swapper::liveSwapper == this) ball_swapper::liveSwapper = nullptr;
}

ToolBallSwapper* ToolBallSwapper::getInstance() { return ball_swapper::liveSwapper; }

// Does nothing when already listening, which lets reset() call it after every swap. Otherwise all
// listeners of the click event are removed first, whoever added them, leaving this one as the sole
// handler.
void ToolBallSwapper::enable()
{
    if (clickListener != nullptr) return;
    engine::EventDispatcher* balls = BaseBall::ballDispatcher();
    balls->removeCustomEventListeners(kBallClickEvent);
    clickListener = engine::EventListenerCustom::create(kBallClickEvent, [this](engine::EventCustom* event) {
        auto* click = static_cast<BallStateChange*>(event->getUserData());
        if (click != nullptr) onBallClick(click->ball);
    });
    balls->addEventListenerWithFixedPriority(clickListener, 1);
}

void ToolBallSwapper::disable()
{
    if (clickListener != nullptr) {
        BaseBall::ballDispatcher()->removeCustomEventListeners(kBallClickEvent);
        clickListener = nullptr;
    }
    clearSelection();
}

void ToolBallSwapper::reset()
{
    enable();
    clearSelection();
}

void ToolBallSwapper::clearSelection()
{
    if (selected == nullptr) return;
    BallImage* image = selected->getImage();
    // The pulse is left running for a ball showing its hint or dying, and for a colour cube.
    if (image != nullptr && image->getAnimationName() != BallImage::kHint &&
        image->getAnimationName() != BallImage::kDie && selected->getSpecialKind() != BallKind::kColourCube) {
        image->stopPulse();
    }
    selected->release();
    selected = nullptr;
}

void ToolBallSwapper::select(BaseBall* ball)
{
    clearSelection();
    selected = ball;
    if (selected != nullptr) selected->retain();
    if (BubbleField* field = BubbleField::getInstance()) field->getSuggest()->stopHint();
    playBoardSound("select");
}

bool ToolBallSwapper::acceptsInput(const BaseBall* ball) const
{
    if (BoardScreens::get().isTutorialActive() || !FieldMechanics::isBoardReady() ||
        !isAnimationQueueIdle() || ball == nullptr || FieldMechanics::isLevelFinished()) {
        return false;
    }
    BubbleField* field = BubbleField::getInstance();
    const BubbleCell* cell = field != nullptr ? field->getCell(ball->getColumn(), ball->getRow()) : nullptr;
    return cell != nullptr && !cell->isAntiMoveKind();
}

// Selects without a sound and never swaps; a click on a neighbour afterwards counts as the second
// ball.
void ToolBallSwapper::onBallTouch(BaseBall* ball)
{
    if (!acceptsInput(ball)) return;
    clearSelection();
    selected = ball;
    selected->retain();
    if (BubbleField* field = BubbleField::getInstance()) field->getSuggest()->stopHint();
}

void ToolBallSwapper::onBallClick(BaseBall* clicked)
{
    if (!acceptsInput(clicked)) return;
    // The retain can keep a ball alive after it has left the scene. Such a selection is dropped,
    // and the click then selects anew.
    if (selected != nullptr && selected->getParent() == nullptr) clearSelection();
    if (selected == nullptr) {
        select(clicked);
        return;
    }
    if (clicked == selected) {
        clearSelection();
        return;
    }
    if (BoardScreens::get().isBoosterInHand()) {
        reset();
        return;
    }
    if (!ball_swapper::areNeighbours(selected->getBubblePosition(), clicked->getBubblePosition())) {
        FieldMechanics::setActivatedBalls(nullptr);
        select(clicked);
        return;
    }
    BubbleField* field = BubbleField::getInstance();
    // The selected ball must still be the one in its cell and both must be idle; otherwise the
    // click is ignored and the selection stays.
    if (field == nullptr || field->getBallAt(selected->getColumn(), selected->getRow()) != selected ||
        !selected->isIdle() || !clicked->isIdle()) {
        return;
    }
    BaseBall* first = selected;
    // A reference of its own keeps the ball valid through trySwap, even if the selection is
    // cleared meanwhile.
    first->retain();
    trySwap(first, clicked);
    first->release();
    reset();
    paceIngredients();
}

void ToolBallSwapper::paceIngredients()
{
    ++swapsSinceIngredient;
    GGame* level = GGame::getInstance();
    const std::int32_t density = level->ingredientSpawnDensity;
    // With a density of 5, swaps 1 to 4 return here and the 5th goes on, as does the 10th. A
    // density of 0 or -1 lets every swap through, and testing for 0 first also avoids a division
    // by zero.
    if (density != 0 && density != -1 && swapsSinceIngredient != 0 && swapsSinceIngredient % density != 0) {
        return;
    }
    if (level->areIngredientsCollected()) return;
    if (BubbleField* field = BubbleField::getInstance()) ++field->getGenerator()->ingredientsAllowed;
}

void ToolBallSwapper::trySwap(BaseBall* selectedBall, BaseBall* clicked)
{
    const std::vector<BaseBall*> pair{clicked, selectedBall};
    FieldMechanics::setActivatedBalls(&pair);
    if (BoardScreens::get().isBoosterInHand()) return;
    BubbleField* field = BubbleField::getInstance();
    const BubblePosition from = selectedBall->getBubblePosition();
    const BubblePosition to = clicked->getBubblePosition();
    // The outcome is decided on the grid before anything moves; the animations only show it.
    const bool matched = wouldSwapMatch(from, to, field->getCells(), FieldMechanics::getActivatedBalls());
    AnimationBatch swap{ball_swapper::swapEvent(selectedBall, from, to),
                        ball_swapper::swapEvent(clicked, to, from)};
    AnimationBatch back;
    if (matched) {
        field->getSuggest()->stopHintTimer();
        field->getSuggest()->stopHint();
        comboChain = 1;
        // Sent only for a matching swap, so a rejected one neither announces a move nor arms the
        // per-move steps and time bombs.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(BoardEventNames::kDoMove);
        if (obstacleHooks().armPerMoveSteps) obstacleHooks().armPerMoveSteps();
        armTimeBombStep();
        FieldMechanics::appendPendingStep(FieldMechanics::resolveBoard);
    } else {
        back = {ball_swapper::swapEvent(selectedBall, to, from), ball_swapper::swapEvent(clicked, from, to)};
        FieldMechanics::appendPendingStep(FieldMechanics::onSwapRejected);
    }
    playBoardSound("move");
    enqueueAnimationBatch(swap);
    // Queued after the forward batch, so the balls are seen to change places and then return.
    if (!back.empty()) enqueueAnimationBatch(back);
}

}  // namespace game
