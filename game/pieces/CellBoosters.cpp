#include "pieces/CellBoosters.h"

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BallGenerator.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterScreens.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSpider.h"
#include "pieces/ControllerBoosters.h"

#include "action/CallFunc.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

#include <memory>

namespace game {

std::int32_t SwapStage = 0;

namespace {
namespace cell_boosters {

constexpr float kSwapFadeSeconds = 0.5f;
/// A strike's own batch ends with the clearing sound.
constexpr std::int32_t kStrikeSoundLevel = 1;
constexpr std::uint8_t kPickedOpacity = 76;

/// The ball dimmed for the swap booster's first pick (retained), or null.
BaseBall* pickedBall = nullptr;

void finishBooster(bool used)
{
    if (ControllerBoosters* controller = ControllerBoosters::getInstance()) controller->finish(used);
}

void resetSwapper()
{
    if (BubbleMain* main = BubbleMain::getInstance()) main->resetSwapper();
}

/// The board waits for the strike to settle.
void holdBoard()
{
    FieldMechanics::setBoardReady(false);
    BubbleField* field = BubbleField::getInstance();
    if (field != nullptr && field->getSuggest() != nullptr) field->getSuggest()->stopHint();
}

engine::Vec2 cellCentre(std::int32_t column, std::int32_t row)
{
    const engine::Vec2 at = BoardGeometry::cellPosition(column, row);
    return {at.x + BoardGeometry::kCellSize / 2, at.y + BoardGeometry::kCellSize / 2};
}

void queueSingleEvent(AnimationEvent* event)
{
    enqueueAnimationBatch({event});
}

/// The strike on a cell that holds a ball; false for an ingredient.
bool strikeBall(BubbleCell* cell, BaseBall* ball, bool testOnly)
{
    if (ball->isIngredient()) return false;
    if (testOnly) return true;
    const engine::Vec2 centre = cellCentre(ball->getColumn(), ball->getRow());
    BoosterScreens::get().playStrikeEffect(centre.x, centre.y);
    if (ball->getSpecialKind() == BallKind::kQuestion) {
        AnimationEvent* event = AnimationEvent::make(AnimationEvent::kTransform, ball->getColumn(), ball->getRow());
        event->newKind = rollQuestionBallKind();
        event->comboChain = kStrikeSoundLevel;
        queueSingleEvent(event);
    } else if (isChestBall(ball) && static_cast<ChestBall*>(ball)->getHitPoints() >= 2) {
        AnimationEvent* event = AnimationEvent::make(AnimationEvent::kDestroy, ball->getColumn(), ball->getRow());
        event->hitsCell = true;
        event->comboChain = kStrikeSoundLevel;
        queueSingleEvent(event);
    } else {
        FieldMechanics::resolveAfterActivation(FieldMechanics::fallAndRefill, true,
                                               std::make_unique<std::vector<BaseBall*>>(1, ball));
        holdBoard();
        resetSwapper();
    }
    (void)cell;
    finishBooster(true);
    return true;
}

/// The strike on a big rune: a burst at the centre of its block and one stage off, never a break.
void strikeRune(CellBigRune& rune)
{
    const engine::Vec2 topLeft = BoardGeometry::cellPosition(rune.getAnchor().column, rune.getAnchor().row);
    BoosterScreens::get().playStrikeEffect(topLeft.x + BoardGeometry::kCellSize, topLeft.y);
    rune.hit(false, 0);
}

/// The strike on a cell without a visible ball: a spider takes a hit, a big rune loses a stage,
/// a turret fires. Any other cell is refused, the covered and shielded cells (21, 22, 29, 31)
/// too: a strike there would change nothing and cost the booster.
bool strikeEmptyCell(BubbleCell* cell, bool testOnly)
{
    CellSpider* spider = CellSpider::findForCell(cell);
    CellBigRune* rune = cell->getKind() == CellBigRune::kCellKind ? CellBigRune::findForCell(cell) : nullptr;
    CellRocketTurret* turret = CellRocketTurret::findForCell(cell);
    if (spider == nullptr && rune == nullptr && turret == nullptr) return false;
    if (testOnly) return true;
    holdBoard();
    if (spider != nullptr) {
        const engine::Vec2 centre = cellCentre(cell->getColumn(), cell->getRow());
        BoosterScreens::get().playStrikeEffect(centre.x, centre.y);
        spider->hit();
        FieldMechanics::fallAndRefill();
    } else if (rune != nullptr) {
        strikeRune(*rune);
        FieldMechanics::fallAndRefill();
    } else {
        turret->hit();
        CellRocketTurret::processTurn();  // starts the fall and refill itself
    }
    resetSwapper();
    finishBooster(true);
    return true;
}

void clearSwapMarker()
{
    BoosterScreens::get().showSwapMarker(nullptr);
    if (pickedBall != nullptr) {
        pickedBall->setOpacity(255);
        pickedBall->release();
        pickedBall = nullptr;
    }
}

void dropPick()
{
    clearSwapMarker();
    resetSwapper();
    if (ControllerBoosters* controller = ControllerBoosters::getInstance()) controller->swapFirst = nullptr;
}

void pickFirstBall(ControllerBoosters& controller, BaseBall* ball)
{
    // A pick still held (its level was left before the second tap) is let go first.
    clearSwapMarker();
    controller.swapFirst = ball;
    BubbleField* field = BubbleField::getInstance();
    if (field != nullptr && field->getSuggest() != nullptr) {
        field->getSuggest()->stopHint();
        field->getSuggest()->clearCells();
    }
    if (BoosterScreens::get().tutorialHasMask()) postGameEvent(GameEvents::kUpdateMoves);
    ball->retain();
    pickedBall = ball;
    BoosterScreens::get().playAbsorbEffect(*ball);
    BoosterScreens::get().showSwapMarker(ball);
    ball->setOpacity(kPickedOpacity);
}

void exchangeBallSlots(BaseBall* a, BaseBall* b)
{
    BubbleField* field = BubbleField::getInstance();
    const BubblePosition pa = a->getBubblePosition();
    const BubblePosition pb = b->getBubblePosition();
    a->retain();
    b->retain();
    a->setBubblePosition(pb.column, pb.row);
    b->setBubblePosition(pa.column, pa.row);
    field->setBallAt(pb.column, pb.row, a);
    field->setBallAt(pa.column, pa.row, b);
    a->release();
    b->release();
}

void onSwapFadedIn()
{
    resetSwapper();
    if (ControllerBoosters* controller = ControllerBoosters::getInstance()) controller->swapFirst = nullptr;
    FieldMechanics::resolveBoard();
    finishBooster(true);
    // Balls that made no line leave the board settled at once: the turn ends there as after any
    // settle, so a clock run out meanwhile decides the level and a board the swap left without a
    // move is remixed, or its puzzle lost.
    if (BubbleMain* main = BubbleMain::getInstance()) main->checkTurnEnd();
}

void animateSwap(BaseBall* first, BaseBall* second)
{
    BoosterScreens::get().playAbsorbEffect(*first);
    BoosterScreens::get().playAbsorbEffect(*second);
    first->setPosition(BoardGeometry::cellPosition(first->getColumn(), first->getRow()));
    second->setPosition(BoardGeometry::cellPosition(second->getColumn(), second->getRow()));
    second->setOpacity(0);
    second->runAction(engine::Sequence::createWithTwoActions(engine::FadeTo::create(kSwapFadeSeconds, 255),
                                                             engine::CallFunc::create(onSwapFadedIn)));
    clearSwapMarker();
}

}  // namespace cell_boosters
}  // namespace

bool strikeCell(BubbleCell* cell, bool testOnly)
{
    if (cell == nullptr) return false;
    BaseBall* ball = cell->getBall();
    return ball != nullptr ? cell_boosters::strikeBall(cell, ball, testOnly)
                           : cell_boosters::strikeEmptyCell(cell, testOnly);
}

bool makeBombAtCell(BubbleCell* cell, bool testOnly)
{
    BaseBall* ball = cell != nullptr ? cell->getBall() : nullptr;
    if (ball == nullptr) return false;
    const bool plain = ball->getSpecialKind() == BallKind::kPlain && !ball->isIngredient() && ball->getBonusTime() == 0;
    if (testOnly || !plain) return plain;
    BoosterScreens::get().playAbsorbEffect(*ball);
    ball->setSpecialKind(BallKind::kBomb, false);
    if (ToolBallSwapper* swapper = ToolBallSwapper::getInstance()) swapper->disable();
    cell_boosters::finishBooster(true);
    cell_boosters::resetSwapper();
    BoardScreens::get().playSound("booster_user2");
    return true;
}

bool swapAtCell(BubbleCell* cell, bool testOnly)
{
    using namespace cell_boosters;
    SwapStage = 0;
    ControllerBoosters* controller = ControllerBoosters::getInstance();
    BaseBall* ball = cell != nullptr ? cell->getBall() : nullptr;
    if (controller == nullptr || ball == nullptr || ball->isIngredient() || ball->getColour() == BallColour::kReflector) {
        dropPick();
        return false;
    }
    BaseBall* first = controller->swapFirst;
    if (first == ball) {
        dropPick();
        return false;
    }
    if (first == nullptr) {
        SwapStage = 1;
        if (!testOnly) pickFirstBall(*controller, ball);
        return true;
    }
    SwapStage = 2;
    if (testOnly) return true;
    // The board waits for the exchanged balls to play out, as for a swipe: the level is not
    // decided (a clock run out) before their lines have resolved.
    holdBoard();
    exchangeBallSlots(first, ball);
    animateSwap(first, ball);
    return true;
}

void cancelSwap()
{
    cell_boosters::clearSwapMarker();
    if (ControllerBoosters* controller = ControllerBoosters::getInstance()) controller->swapFirst = nullptr;
}

}  // namespace game
