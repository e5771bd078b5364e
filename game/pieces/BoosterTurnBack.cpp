#include "pieces/BoosterTurnBack.h"

#include "board/BoardScreens.h"
#include "board/BubbleBackground.h"
#include "board/BubbleCell.h"
#include "board/BubbleCellBackground.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "board/SideGoals.h"
#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellBush.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/CellSpider.h"
#include "pieces/ControllerBoosters.h"
#include "pieces/GameFrameData.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

#include "event/EventDispatcher.h"
#include "scene/Director.h"

namespace game {
namespace {
namespace turn_back {

GameFrameData* currentFrame = nullptr;
GameFrameData* previousFrame = nullptr;

void hold(GameFrameData*& slot, GameFrameData* frame)
{
    if (frame != nullptr) frame->retain();
    if (slot != nullptr) slot->release();
    slot = frame;
}

/// Frozen cells get back the kind their ice froze (jelly stays jelly under the ice).
void restoreUnderIce(const GameFrameData& frame, BubbleField& field)
{
    for (std::size_t r = 0; r < frame.previousKinds.size(); ++r) {
        for (std::size_t c = 0; c < frame.previousKinds[r].size(); ++c) {
            BubbleCell* cell = field.getCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
            if (cell != nullptr && cell->getKind() == 11) cell->setPreviousKind(frame.previousKinds[r][c]);
        }
    }
}

/// Each ball carries the bonus seconds it carried before the move, and no other: rebuilding the
/// balls neither drops those nor lets the generator hand out new ones.
void restoreBonusTimes(const GameFrameData& frame, BubbleField& field)
{
    for (const auto& rowCells : field.getCells()) {
        for (BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBallRaw();
            if (ball == nullptr) continue;
            const auto row = static_cast<std::size_t>(cell->getRow());
            const auto column = static_cast<std::size_t>(cell->getColumn());
            const bool kept = row < frame.bonusTimes.size() && column < frame.bonusTimes[row].size();
            const std::int32_t seconds = kept ? frame.bonusTimes[row][column] : 0;
            if (ball->getBonusTime() != seconds) ball->setBonusTime(seconds);
        }
    }
}

void restoreLevelRecord(const GameFrameData& frame, GGame& level)
{
    level.crysMap = frame.ballCodes;
    level.tileMap = frame.cellKinds;
    level.setScore(frame.score);
    level.movesUsed = frame.movesUsed;
    // The seconds the undone move's bonus balls added go back with them; the time that passed
    // stays passed.
    if (frame.clockLimit >= 0) BoardScreens::get().setTimerLimit(frame.clockLimit);
    level.ingredients = frame.ingredients;
    if (!frame.collectCounters.empty()) setSideGoalCounters(frame.collectCounters);
}

/// The crystal map marks each saved rune's anchor, so the rebuilt grid makes the rune again;
/// an anchor outside the map is skipped.
void markRuneAnchors(const GameFrameData& frame, GGame& level)
{
    for (const RuneCellsData& rune : frame.runes) {
        const BubblePosition at = rune.anchor;
        if (at.row < 0 || static_cast<std::size_t>(at.row) >= level.crysMap.size()) continue;
        auto& cells = level.crysMap[static_cast<std::size_t>(at.row)];
        if (at.column >= 0 && static_cast<std::size_t>(at.column) < cells.size()) {
            cells[static_cast<std::size_t>(at.column)] = CellBigRune::kMapCode;
        }
    }
}

/// Each rebuilt rune takes its saved stage and the cells it covered before the move.
void restoreRunes(const GameFrameData& frame)
{
    for (const RuneCellsData& saved : frame.runes) {
        if (CellBigRune* rune = CellBigRune::findByAnchor(saved.anchor)) rune->restoreState(saved.stage, saved.savedCells);
    }
}

void removeAllBalls(BubbleField& field)
{
    if (field.getSuggest() != nullptr) field.getSuggest()->clearCells();
    for (const auto& rowCells : field.getCells()) {
        for (BubbleCell* cell : rowCells) cell->removeBall();
    }
}

void restoreTimers(const GameFrameData& frame, BubbleField& field)
{
    for (const TimerListData& timer : frame.timers) {
        BubbleCell* cell = field.getCell(timer.column, timer.row);
        BaseBall* ball = cell != nullptr ? cell->getBallRaw() : nullptr;
        if (ball != nullptr) ball->setBombTimer(timer.countdown);
    }
}

/// Chests keep what the undone move did to them: a chest hit then keeps its lower hit points,
/// a chest opened then stays gone.
void restoreChests(const GameFrameData& frame, BubbleField& field)
{
    const SavedChests& chests = frame.chests;
    for (std::size_t i = 0; i < chests.positions.size() && i < chests.balls.size(); ++i) {
        const auto* saved = dynamic_cast<const ChestBall*>(chests.balls.at(i));
        BubbleCell* cell = field.getCell(chests.positions[i].column, chests.positions[i].row);
        if (saved == nullptr || cell == nullptr) continue;
        if (saved->getHitPoints() <= 0) {
            cell->removeBall();
        } else if (auto* chest = dynamic_cast<ChestBall*>(cell->getBallRaw())) {
            chest->setHitPoints(saved->getHitPoints());
        }
    }
}

/// The head-up display shows the restored score, moves and goals.
void postUpdateMoves(GGame& level)
{
    postGameEvent(GameEvents::kUpdateScore);
    postGameEvent(GameEvents::kUpdateMoves, &level.ingredients);
    BoardScreens::get().updateCounters();
}

/// Every cell's background is built anew.
/// Every cell background drawn again at once, from the restored kinds: the old ones go without
/// their break effect.
void redrawCells(BubbleField& field)
{
    for (const auto& rowCells : field.getCells()) {
        for (BubbleCell* cell : rowCells) {
            if (BubbleCellBackground* old = field.getCellBackground(cell)) old->removeFromParent();
        }
    }
    field.redrawCellBackgrounds(nullptr, false);
}

}  // namespace turn_back
}  // namespace

void BoosterTurnBack::clear()
{
    turn_back::hold(turn_back::currentFrame, nullptr);
    turn_back::hold(turn_back::previousFrame, nullptr);
}

void BoosterTurnBack::reset()
{
    clear();
    saveFrame();
}

void BoosterTurnBack::saveFrame()
{
    using namespace turn_back;
    hold(previousFrame, GameFrameData::clone(currentFrame));
    hold(currentFrame, GameFrameData::capture(BubbleField::getInstance(), GGame::getInstance()));
}

bool BoosterTurnBack::canUndo() { return turn_back::previousFrame != nullptr && turn_back::currentFrame != nullptr; }

GameFrameData* BoosterTurnBack::getCurrentFrame() { return turn_back::currentFrame; }

bool BoosterTurnBack::apply(BubbleCell* cell, bool testOnly)
{
    (void)cell;
    if (!canUndo() || testOnly) return canUndo();
    if (!restoreFrame()) return false;
    BubbleBackground::playWave();
    FieldMechanics::fallAndRefill();
    // A board back at rest at once ends no turn: it looks for its move and schedules the hint
    // as a settled turn does.
    if (FieldMechanics::isBoardAtRest()) FieldMechanics::endTurn();
    if (ControllerBoosters* controller = ControllerBoosters::getInstance()) controller->finish(true);
    return true;
}

bool BoosterTurnBack::restoreFrame()
{
    using namespace turn_back;
    BubbleField* field = BubbleField::getInstance();
    GGame* level = GGame::getInstance();
    if (!canUndo() || field == nullptr) return false;
    GameFrameData* frame = currentFrame;
    frame->retain();
    // 1-5. The level record, then the grid and its balls rebuilt from it.
    restoreLevelRecord(*frame, *level);
    markRuneAnchors(*frame, *level);
    removeAllBalls(*field);
    field->buildGrid(level->tileMap);
    restoreUnderIce(*frame, *field);
    field->fillBalls(true);
    // Placing the saved ingredients counts them as spawned once more; the saved counters
    // already hold them.
    level->ingredients = frame->ingredients;
    // Before the bombs' countdowns, whose labels take the place of a bonus label.
    restoreBonusTimes(*frame, *field);
    restoreTimers(*frame, *field);
    restoreRunes(*frame);
    // The cells are drawn before the obstacles come back, so these keep their own looks.
    redrawCells(*field);
    // The obstacles are bound to the new cells.
    const CellGrid& grid = field->getCells();
    CellBush::collectFromField(grid);
    CellSpider::restoreAll(frame->spiders, grid);
    CellDeath::restoreAll(frame->deaths, grid);
    CellMedallion::restoreAll(frame->medallions, grid);
    CellSnowflake::restoreAll(frame->snowflakes, grid);
    restoreChests(*frame, *field);
    CellRocketTurret::restoreAll(frame->turrets, grid);
    postUpdateMoves(*level);
    frame->release();
    hold(previousFrame, nullptr);
    return true;
}

void BoosterTurnBack::syncMovesUsed()
{
    if (turn_back::currentFrame != nullptr) turn_back::currentFrame->movesUsed = GGame::getInstance()->movesUsed;
}

void BoosterTurnBack::addBombTurns(std::int32_t turns)
{
    if (turn_back::currentFrame == nullptr) return;
    for (TimerListData& timer : turn_back::currentFrame->timers) timer.countdown += turns;
}

}  // namespace game
