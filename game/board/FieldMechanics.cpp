/*
 * Brings the board back to rest after a change, using a queue of pending steps that each
 * "next_step" event releases one at a time. When a resolution finds something, it queues a fall;
 * the fall is simulated, played as one animation batch, then copied into the live grid by a
 * further queued step that resolves again. When nothing is found, the board is marked ready,
 * leftover steps are dropped and the turn chain runs. endTurn chooses between a hint, a remix and
 * the end of the level. Everything shares one static State, whose field must be bound by init
 * first; shutdown nulls it, and the steps that may run late test for that.
 */
#include "board/FieldMechanics.h"

#include "board/AnimationQueue.h"
#include "board/BallTrajectory.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleBackground.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FallSimulation.h"
#include "board/LevelEnd.h"
#include "board/MatchFinder.h"
#include "board/SuperComboEffect.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"
#include "shell/Tools.h"

#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <deque>

namespace game {

// Null entries stay in the list and are only skipped when references are taken, so indexes match
// the list passed in.
BallList::BallList(std::vector<BaseBall*> balls) : _balls(std::move(balls))
{
    for (BaseBall* ball : _balls) {
        if (ball != nullptr) ball->retain();
    }
}

BallList::~BallList()
{
    for (BaseBall* ball : _balls) {
        if (ball != nullptr) ball->release();
    }
}

namespace FieldMechanics {

namespace {
namespace field_mechanics {

// The field and suggest pointers are borrowed, not retained, which is why shutdown has to null
// them.
struct State {
    BubbleField* field = nullptr;
    BubbleSuggest* suggest = nullptr;
    std::deque<Step> pendingSteps;
    bool boardReady = false;
    /// The balls of a reshuffle are on their way to their new cells.
    bool remixing = false;
    bool levelFinished = false;
    // Set when a level's first prescribed hint is shown, and cleared by the endTurn that tries the
    // second.
    bool suggestionStepTwoPending = false;
    std::unique_ptr<BallList> activatedBalls;
    engine::EventListenerCustom* nextStepListener = nullptr;
    TurnChain turnChain;
};

State& state()
{
    static State mechanics;
    return mechanics;
}

// The pointer reaches into the owned list, so it is valid only until activatedBalls is reset or
// replaced. The resolvers therefore finish with it before they reset the list.
const std::vector<BaseBall*>* activated()
{
    return state().activatedBalls ? &state().activatedBalls->balls() : nullptr;
}

void stopHintTimer()
{
    if (state().suggest != nullptr) state().suggest->stopHintTimer();
}

/// Swaps each position with a random later one; a list of fewer than two stays as it is.
template <typename T>
void shuffle(std::vector<T>& values)
{
    // The range shrinks as i grows: with five values and i at 1, randomInt is given 4, so an
    // offset of 0 to 3 picks index 1 to 4. Offset 0 leaves the value in place.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const std::size_t k = static_cast<std::size_t>(Tools::randomInt(static_cast<int>(values.size() - i)));
        std::swap(values[i], values[i + k]);
    }
}

// Picks the cells that take part in a reshuffle. Empty cells, ingredients and anti-move kinds are
// left out, so their contents stay where they are.
std::vector<BubbleCell*> remixCells()
{
    std::vector<BubbleCell*> cells;
    state().field->collectCells(
        [](BubbleCell* cell, std::int32_t, std::int32_t) {
            const BaseBall* ball = cell->getBall();
            return !cell->isAntiMoveKind() && ball != nullptr && !ball->isIngredient();
        },
        cells);
    return cells;
}

// Pairs cells and balls by index, so there must be at least as many balls as cells. The cell's
// ball and the ball's own position are set together because animateRemix later reads the target
// from the ball.
void deal(const std::vector<BubbleCell*>& cells, const std::vector<BaseBall*>& balls)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setBall(balls[i]);
        balls[i]->setBubblePosition(cells[i]->getColumn(), cells[i]->getRow());
    }
}

// Moves the balls in two legs: all gather at one point, then spread to their new cells. The
// callbacks capture the shared list, which keeps every ball retained until the last leg is over.
void animateRemix(const std::shared_ptr<BallList>& collected)
{
    const auto& balls = collected->balls();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        BaseBall* ball = balls[i];
        engine::Vector<engine::FiniteTimeAction*> steps;
        steps.pushBack(engine::DelayTime::create(0.5f));
        steps.pushBack(engine::Spawn::createWithTwoActions(
            engine::EaseIn::create(engine::MoveTo::create(0.75f, engine::Vec2(264.0f, 264.0f)), 3.0f),
            engine::EaseIn::create(engine::FadeTo::create(0.75f, 255), 3.0f)));
        // All balls share the same timing, so the last one's callback, 1.25 seconds in (0.5
        // waiting, 0.75 moving), can start the second leg for all of them.
        if (i + 1 == balls.size()) {
            steps.pushBack(engine::CallFunc::create([collected] {
                const auto& all = collected->balls();
                for (std::size_t j = 0; j < all.size(); ++j) {
                    BaseBall* moved = all[j];
                    auto* settle = engine::EaseInOut::create(
                        engine::MoveTo::create(0.5f, BoardGeometry::cellPosition(moved->getColumn(), moved->getRow())),
                        3.0f);
                    if (j + 1 == all.size()) {
                        moved->runAction(engine::Sequence::createWithTwoActions(
                            settle, engine::CallFunc::create([] {
                                // Reached 1.75 seconds after the start. Both flags change before
                                // the clock is checked, so a level end is evaluated with the board
                                // ready and no remix under way.
                                state().remixing = false;
                                setBoardReady(true);
                                // A clock that ran out while the balls were dealt found the board
                                // waiting, and left the level to be decided now.
                                if (BoardScreens::get().isTimeUp() && evaluateLevelEnd()) return;
                                if (state().suggest != nullptr) state().suggest->scheduleHint(0);
                            })));
                    } else {
                        moved->runAction(settle);
                    }
                }
            }));
        }
        ball->runAction(engine::Sequence::create(steps));
    }
}

/// After a resolution that found something: the fall waits for the end of its batch, whose last
/// animation posts "next_step". A batch that started no animation (a struck chest that only loses
/// a hit point) leaves the queue idle with nothing to post it, so the fall runs at once; unless
/// the batch waits for the cubes' effect, or the queue was disabled by the level's end.
void continueWithFall()
{
    // Queued before the idle check, so that the direct onNextStep call has a step to run. Steps
    // that were already waiting still go first.
    appendPendingStep(fallAndRefill);
    if (isAnimationQueueIdle() && isAnimationQueueEnabled() && !isSuperComboEffectPlaying()) onNextStep();
}

void endLevelAfterFailedRemix()
{
    setBoardReady(true);
    const GGame* level = GGame::getInstance();
    // In a timed level, reaching the first score target turns a failed remix into a win: with a
    // first target of 1000, a score of 1000 is enough. A level without targets cannot win this
    // way.
    const bool timeWon = level->type == GGame::kTypeTime && !level->scoreTargets.empty() &&
                         level->getScore() >= level->scoreTargets.front();
    decideLevelEnd(timeWon ? LevelEndReason::kGoalMet : LevelEndReason::kNoMoveAfterRemix);
}

/// False when a level's hint of one swap ([column, row] of its two cells) names a swap the board
/// refuses; a hint of any other length stands.
bool hintedSwapStands(const std::vector<std::vector<std::int32_t>>& cells)
{
    if (cells.size() != 2) return true;
    // A hint of {{3, 4}, {4, 4}} is tested as a swap of column 3, row 4 with column 4, row 4.
    return wouldSwapBallsMatch({cells[0][0], cells[0][1]}, {cells[1][0], cells[1][1]}, state().field->getCells());
}

}  // namespace field_mechanics
}  // namespace

void init(BubbleField* field)
{
    using namespace field_mechanics;
    State& s = state();
    s.field = field;
    s.suggest = field->getSuggest();
    resetLevelFinished();  // a new board starts unfinished, whatever the last level left
    startLevel();
    resetAnimationQueue();
    // The listener is registered once and survives a second init; it reads the shared state, so it
    // serves whichever field is bound at the time.
    if (s.nextStepListener == nullptr) {
        s.nextStepListener = engine::EventListenerCustom::create(BoardEventNames::kNextStep,
                                                                 [](engine::EventCustom*) { onNextStep(); });
        getBoardEventBus()->addEventListenerWithFixedPriority(s.nextStepListener, 1);
    }
}

void shutdown()
{
    using namespace field_mechanics;
    State& s = state();
    if (s.nextStepListener != nullptr) getBoardEventBus()->removeEventListener(s.nextStepListener);
    s.nextStepListener = nullptr;
    disableAnimationQueue();
    clearPendingSteps();
    s.activatedBalls.reset();
    s.remixing = false;
    // Delayed callbacks, such as a queued apply step or a remix waiting on its delay, see the null
    // field and return without touching the board.
    s.field = nullptr;
    s.suggest = nullptr;
}

void setBoardReady(bool ready) { field_mechanics::state().boardReady = ready; }
bool isBoardReady() { return field_mechanics::state().boardReady; }
bool isRemixing() { return field_mechanics::state().remixing; }
bool isLevelFinished() { return field_mechanics::state().levelFinished; }

void onLevelFinished()
{
    // From here on endTurn does nothing, while resolutions still run to their end with the combo
    // chain held at 1.
    field_mechanics::state().levelFinished = true;
    field_mechanics::stopHintTimer();
    BoardScreens::get().stopTimer();
}

void resetLevelFinished()
{
    field_mechanics::state().levelFinished = false;
    BoardScreens::get().setLevelFinished(false);
}

void startLevel()
{
    using namespace field_mechanics;
    State& s = state();
    if (obstacleHooks().disarmFreezeSpread) obstacleHooks().disarmFreezeSpread();
    GGame* level = s.field->getLevel();
    s.field->buildGrid(level->tileMap);
    s.field->fillBoard();
    // A fresh board without a move goes straight to remix, and no prescribed hint is shown. The
    // early return matters: remix manages the ready flag itself, and a failed one leaves it true.
    if (s.suggest->findMove().empty()) {
        remix();
        return;
    }
    if (level->suggestCord_step1.empty()) {
        s.suggest->scheduleHint(6000);
    } else {
        showLevelSuggestion(level->suggestCord_step1);
        s.suggestionStepTwoPending = true;
    }
    // The board starts closed to moves; a later setBoardReady(true), or a resolution that finds
    // nothing, opens it.
    s.boardReady = false;
}

void onNextStep()
{
    auto& pending = field_mechanics::state().pendingSteps;
    if (!pending.empty()) {
        // The step leaves the queue before it runs, because it may append steps or clear the
        // queue, which would otherwise destroy the function being executed.
        Step step = std::move(pending.front());
        pending.pop_front();
        step();
    }
    // Checked again after the step, which may have queued more: a fall that queues its apply step
    // posts nothing yet, while a resolution that settles the board does.
    if (pending.empty()) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(BoardEventNames::kFinDoStep);
    }
}

void fallAndRefill()
{
    using namespace field_mechanics;
    State& s = state();
    if (s.field == nullptr) return;
    // A batch is still playing, so the fall puts itself back in the queue and tries again on a
    // later "next_step".
    if (!isAnimationQueueIdle()) {
        appendPendingStep(fallAndRefill);
        return;
    }
    runFallSimulation(s.field->getCells(), s.field->getLevel()->type);
    // Nothing moves, so there is no batch to wait for and no result to copy; the board resolves at
    // once.
    if (fallTrajectories().empty()) {
        resolveBoard();
        return;
    }
    AnimationBatch batch;
    for (BallTrajectory* trajectory : fallTrajectories()) {
        AnimationEvent* event = AnimationEvent::make(AnimationEvent::kFall, -1, -1);
        event->setBall(trajectory->getBall());
        event->setTrajectory(trajectory);
        batch.push_back(event);
    }
    // Queued before the batch starts, so the "next_step" at its end finds it. The field is read
    // afresh because shutdown may come while the balls fall, and the result is applied before
    // resolving so that matches are sought in the new positions.
    appendPendingStep([] {
        if (state().field == nullptr) return;
        applySimulation(state().field->getCells());
        resolveBoard();
    });
    enqueueAnimationBatch(batch);
}

void restartAfterUndo()
{
    using namespace field_mechanics;
    // Waiting steps are dropped even when no frame can be restored; the rest happens only after a
    // successful restore.
    clearPendingSteps();
    if (!BoosterTurnBack::restoreFrame()) return;
    BubbleBackground::playWave();
    resetAnimationQueue();
    state().activatedBalls.reset();
    // If nothing falls or matches, this call settles the board before it returns, and the check
    // below can end the turn. Otherwise the queued steps carry on from here.
    fallAndRefill();
    // As after the undo booster: a board back at rest at once schedules its hint.
    if (isBoardAtRest()) endTurn();
}

void resolveBoard()
{
    using namespace field_mechanics;
    State& s = state();
    if (s.field == nullptr) return;
    s.boardReady = false;
    stopHintTimer();
    if (s.levelFinished) comboChain = 1;
    if (resolveCombinations(s.field->getCells(), true, activated(), false)) {
        // The activated balls count for one successful resolution only; the cascades that follow
        // run without them.
        s.activatedBalls.reset();
        continueWithFall();
        return;
    }
    // Ready is set and old steps are cleared before the chain runs, so the chain can close the
    // board again or queue steps of its own. A chain without isDone counts as not done.
    s.boardReady = true;
    clearPendingSteps();
    if (s.turnChain.run && !(s.turnChain.isDone && s.turnChain.isDone())) s.turnChain.run();
}

void resolveAfterActivation(const Step& continuation, bool defer, std::unique_ptr<std::vector<BaseBall*>> balls)
{
    using namespace field_mechanics;
    State& s = state();
    if (s.field == nullptr) return;
    s.boardReady = false;
    stopHintTimer();
    if (s.levelFinished) comboChain = 1;
    // The temporary list retains the given balls while the resolver works on them, even if they
    // leave the board. Without given balls, the stored activated ones are used and the last
    // argument becomes false.
    std::unique_ptr<BallList> given = balls ? std::make_unique<BallList>(*balls) : nullptr;
    const bool found = given ? resolveCombinations(s.field->getCells(), true, &given->balls(), true)
                             : resolveCombinations(s.field->getCells(), true, activated(), false);
    if (found) {
        s.activatedBalls.reset();
        continueWithFall();
        return;
    }
    // Nothing was found, so the continuation decides what follows, and the board stays closed
    // until it reopens it, as onSwapRejected does. It is dropped when something was found.
    // Deferred, it waits for the next "next_step"; otherwise it runs now.
    if (continuation) {
        if (defer) {
            appendPendingStep(continuation);
        } else {
            continuation();
        }
        return;
    }
    s.boardReady = true;
    clearPendingSteps();
    if (s.turnChain.run && !(s.turnChain.isDone && s.turnChain.isDone())) s.turnChain.run();
}

void endTurn()
{
    using namespace field_mechanics;
    State& s = state();
    if (s.levelFinished || s.field == nullptr) return;
    if (s.suggest->findMove().empty()) {
        // Puzzle levels are never reshuffled: balls left without a move end the level, and with
        // none left nothing is decided here.
        if (s.field->getLevel()->type == GGame::kTypePuzzle) {
            if (s.field->countLivingBalls() > 0) decideLevelEnd(LevelEndReason::kPuzzleNoMove);
            return;
        }
        // The board is closed at once, so no swap can slip in during the 0.8 seconds before the
        // remix.
        s.boardReady = false;
        s.field->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.8f),
                                                                  engine::CallFunc::create([] { remix(); })));
        return;
    }
    const GGame* level = s.field->getLevel();
    if (s.suggestionStepTwoPending && !level->suggestCord_step2.empty()) {
        // Cleared before the test, so the second hint gets one chance, whether it is shown or not.
        s.suggestionStepTwoPending = false;
        // The level's second hint is a taught swap: the balls that came in since can have spoiled
        // it, and the board's own hint then shows a move it takes.
        if (field_mechanics::hintedSwapStands(level->suggestCord_step2)) {
            showLevelSuggestion(level->suggestCord_step2);
            return;
        }
    }
    s.suggest->scheduleHint(0);
}

void remix()
{
    using namespace field_mechanics;
    State& s = state();
    if (s.field == nullptr) return;
    s.boardReady = false;
    const std::vector<BubbleCell*> cells = remixCells();
    std::vector<BaseBall*> balls;
    for (BubbleCell* cell : cells) balls.push_back(cell->getBall());
    // Retains the balls while deals overwrite the cells. Its order stays that of the first
    // collection, which does no harm because each ball carries its own target position.
    auto collected = std::make_shared<BallList>(balls);
    bool found = false;
    // Each attempt shuffles once and then up to 50 more times while a line remains, so 21 attempts
    // make at most 21 × 51 = 1071 shuffles.
    for (int attempt = 0; attempt < kRemixAttempts && !found;) {
        shuffle(balls);
        deal(cells, balls);
        // A shuffle that leaves a line is redone, a bounded number of times per attempt.
        for (int redo = 0; redo < kUncountedShuffles && s.suggest->hasMatchOnBoard(); ++redo) {
            shuffle(balls);
            deal(cells, balls);
        }
        ++attempt;
        found = !s.suggest->hasMatchOnBoard() && !s.suggest->findMove().empty();
    }
    if (!found) {
        endLevelAfterFailedRemix();
        return;
    }
    s.remixing = true;
    animateRemix(collected);
}

// Forgets the swapped pair, so that later resolutions do not treat it as moved, and reopens the
// board.
void onSwapRejected()
{
    field_mechanics::state().activatedBalls.reset();
    if (ToolBallSwapper* swapper = ToolBallSwapper::getInstance()) swapper->reset();
    setBoardReady(true);
}

void showLevelSuggestion(const std::vector<std::vector<std::int32_t>>& list)
{
    using namespace field_mechanics;
    State& s = state();
    std::vector<BubbleCell*> cells;
    for (const auto& pair : list) {
        // Incomplete pairs and positions without a cell are skipped, so the hint may show fewer
        // cells than the level lists.
        if (pair.size() < 2) continue;
        if (BubbleCell* cell = s.field->getCell(pair[0], pair[1])) cells.push_back(cell);
    }
    s.suggest->setCells(cells);
    s.suggest->scheduleHint(10);
}

void appendPendingStep(const Step& step) { field_mechanics::state().pendingSteps.push_back(step); }
bool hasPendingSteps() { return !field_mechanics::state().pendingSteps.empty(); }

bool isBoardAtRest() { return isAnimationQueueIdle() && !hasPendingSteps() && isBoardReady(); }

void clearPendingSteps()
{
    // Popped one at a time from the back because the container's own clear does not promise an
    // order of destruction.
    auto& pending = field_mechanics::state().pendingSteps;
    while (!pending.empty()) pending.pop_back();
}

const std::vector<BaseBall*>* getActivatedBalls() { return field_mechanics::activated(); }

void setActivatedBalls(const std::vector<BaseBall*>* balls)
{
    // The new list is built, and its balls retained, before the old one is released, so passing
    // the current activated balls back in works.
    field_mechanics::state().activatedBalls = balls != nullptr ? std::make_unique<BallList>(*balls) : nullptr;
}

void setTurnChain(const TurnChain& chain) { field_mechanics::state().turnChain = chain; }

}  // namespace FieldMechanics
}  // namespace game
