/*
 * Counts moves and, on every period-th one, strikes random cells and then lets the board settle.
 * armSwirl resets the state the functions share, noteSwirlMove raises a flag, and onSwirlTurn uses
 * that flag up and may call runSwirl. The strikes change the cells at once, while settling waits
 * for finishSwirl, which a delayed action on the field calls. busy covers that gap and holds back
 * a further wave.
 */
#include "board/PeriodicStrike.h"

#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"
#include "shell/Tools.h"
#include "shell/Utils.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"

#include <memory>

namespace game {
namespace {
namespace periodic_strike {

bool enabled = false;
std::uint32_t period = 0;
std::int32_t strikesPerWave = 0;
std::uint32_t moveCounter = 0;
bool swirlMoveMade = false;
bool busy = false;

// Keeps the pivot near the middle of the ball: a draw of 0 gives 0.3, 0.5 gives 0.5 and 1 gives
// 0.7.
float randomAnchorAxis() { return 0.5f + 0.2f * (2.0f * Tools::random() - 1.0f); }

/// The struck ball spins, shrinks and fades away; the cell is empty at once.
void spinAwayBall(BubbleCell* cell, const engine::Vec2& anchor, float turns)
{
    BaseBall* ball = cell->getBallRaw();
    if (ball == nullptr) return;
    ball->setAnchorPoint(anchor);
    ball->runAction(engine::Sequence::createWithTwoActions(
        engine::FadeTo::create(kSwirlSpinSeconds, 0), engine::CallFunc::create([ball] { ball->removeFromParent(); })));
    ball->runAction(engine::ScaleTo::create(kSwirlSpinSeconds, 0.0f));
    ball->runAction(engine::RotateTo::create(kSwirlSpinSeconds, turns * 360.0f));
    // The spin lasts 1.0 s but the wave only 0.5 s, so settling starts while the old ball is still
    // on screen. The cell must therefore be empty before the ball's own callback removes it.
    cell->setBall(nullptr);
}

/// The cell becomes plain, through the removal of the obstacle standing on it when there is one
/// (a turret leaves with its rocket; spider cells are never struck).
void clearCellKind(BubbleCell* cell)
{
    const ObstacleHooks& hooks = obstacleHooks();
    if (hooks.removeCellObstacle && hooks.removeCellObstacle(cell)) return;
    cell->setKind(1);
}

void strikeSwirlCell(std::vector<BubbleCell*>& targets)
{
    BubbleCell* cell = Utils::vectorRandomPopPtr(targets);
    if (cell == nullptr) return;
    clearCellKind(cell);
    const float x = randomAnchorAxis();
    const float y = randomAnchorAxis();
    spinAwayBall(cell, engine::Vec2(x, y), 1.0f + Tools::random());
}

void finishSwirl()
{
    // Lowered before settling starts, so isSwirlBusy answers false during it; a new wave still
    // needs a newly noted move.
    busy = false;
    FieldMechanics::resolveAfterActivation(FieldMechanics::fallAndRefill, false, nullptr);
}

void runSwirl()
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    FieldMechanics::setBoardReady(false);
    std::vector<BubbleCell*> targets;
    field->collectCells([](BubbleCell* cell, std::int32_t, std::int32_t) { return isSwirlTarget(cell); }, targets);
    for (std::int32_t i = 0; i < strikesPerWave; ++i) strikeSwirlCell(targets);
    // The struck cells are plain now, tiles and all, and no points come with them: the display
    // counts them at once.
    BoardScreens::get().updateCounters();
    busy = true;
    field->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kSwirlWaveSeconds),
                                                            engine::CallFunc::create(finishSwirl)));
}

}  // namespace periodic_strike
}  // namespace

void armSwirl(bool on, std::uint32_t movePeriod, std::int32_t strikes)
{
    using namespace periodic_strike;
    enabled = on;
    period = movePeriod;
    strikesPerWave = strikes;
    moveCounter = 0;
    swirlMoveMade = false;
    busy = false;
}

void noteSwirlMove() { periodic_strike::swirlMoveMade = true; }

bool onSwirlTurn()
{
    using namespace periodic_strike;
    // While busy, a noted move keeps its flag and is counted by a later call. Several notes
    // between two counted calls make one move.
    if (!swirlMoveMade || !enabled || busy) return false;
    ++moveCounter;
    swirlMoveMade = false;
    // Counting comes first, so a period of 3 strikes on moves 3, 6 and 9; the zero test keeps the
    // remainder from dividing by zero.
    if (period == 0 || moveCounter % period != 0) return false;
    runSwirl();
    return true;
}

bool isSwirlTarget(const BubbleCell* cell)
{
    if (cell == nullptr || cell->isHitImmuneKind()) return false;
    const BaseBall* ball = cell->getBall();
    // An empty cell is a target too: its strike only makes the cell plain.
    if (ball == nullptr) return true;
    if (ball->isIngredient()) return false;
    const std::int32_t kind = ball->getSpecialKind();
    return kind != BallKind::kColourCube && kind != BallKind::kFiredColourCube && kind != BallKind::kButterfly &&
           kind != BallKind::kChest;
}

bool isSwirlBusy() { return periodic_strike::busy; }

}  // namespace game
