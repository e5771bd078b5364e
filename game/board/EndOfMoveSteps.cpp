/*
 * Connects the board's hook tables to the obstacles that act around a move. At level start the
 * collecting hook resets the steps and lets the obstacles gather their cells from the live grid; a
 * valid swap then arms the per-move steps. At the end of a move the blocking list runs until one
 * step reports a started effect, while the per-move list runs through to its end. Both lists are
 * process-wide statics, and the hooks fetch the field when they are called, so one installation
 * serves successive boards.
 */
#include "board/EndOfMoveSteps.h"

#include "board/BubbleField.h"
#include "board/FreezeSpread.h"
#include "board/PeriodicStrike.h"
#include "board/SpecialCombinations.h"
#include "board/WheelRoll.h"
#include "pieces/BoosterStarVolley.h"
#include "pieces/BoosterFishVolley.h"
#include "pieces/BoosterTargetPreview.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellBush.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/ControllerBoosters.h"
#include "pieces/CellSpider.h"
#include "pieces/FreezeGenerators.h"
#include "pieces/ObstacleHooks.h"
#include "pieces/ProjectileHits.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"

#include <cstdlib>
#include <string>

#include <cstring>

namespace game {
namespace {
namespace end_of_move {

// The empty grid is static because a reference to it is returned. Without a field the callers get
// a grid with no rows instead of having to test for null.
const CellGrid& liveGrid()
{
    static const CellGrid empty;
    BubbleField* field = BubbleField::getInstance();
    return field != nullptr ? field->getCells() : empty;
}

// The order is a priority, since a step that returns true keeps the later ones from running in
// that round. The list is handed out as mutable so that setBlockingEndOfMoveStep can replace an
// entry, and the replacement lasts for the life of the process.
std::vector<EndOfMoveStep>& blockingSteps()
{
    static std::vector<EndOfMoveStep> steps = {
        {"periodic strike", onSwirlTurn},
        {"rocket turrets", CellRocketTurret::processTurn},
        {"snowflakes", [] { return CellSnowflake::processTurn(liveGrid()); }},
        {"medallions", [] { return CellMedallion::processTurn(liveGrid()); }},
    };
    return steps;
}

// These steps return false because they share the step type with the blocking ones;
// processPerMoveTurn ignores the result.
std::vector<EndOfMoveStep>& perMoveSteps()
{
    static std::vector<EndOfMoveStep> steps = {
        {"freeze spread", [] { spreadFreeze(); return false; }},
        {"anti-freeze spread", [] { processAntifreezeTurn(liveGrid()); return false; }},
        {"bushes", [] { CellBush::processTurn(); return false; }},
        {"spiders", [] { CellSpider::processTurn(liveGrid()); return false; }},
    };
    return steps;
}

/// The names of the boosters chosen before the level (their use counts start at 1).
std::vector<std::string> chosenBoosterNames()
{
    std::vector<std::string> names;
    const GGame* level = GGame::getInstance();
    for (const auto& booster : BoosterCatalog::getInstance()->getBoosters()) {
        // The catalogue keeps ids as text while the level asks by number; atoi gives 0 for text
        // that does not start with one. A current level is required here, as it is not tested for
        // null.
        if (level->isBoosterChosen(std::atoi(booster->id.c_str()))) names.push_back(booster->name);
    }
    return names;
}

void collectAtLevelStart()
{
    const CellGrid& grid = liveGrid();
    BoosterStarVolley::prepare();
    BoosterFishVolley::prepare();
    resetFreezeSpawner();
    // Starts disarmed, so freeze cannot spread until armPerMoveSteps has seen a valid swap.
    armFreezeSpread(false);
    CellBush::collectFromField(grid);
    CellSpider::collectFromField(grid);
    CellDeath::collectFromField(grid);
    CellMedallion::collectFromField(grid);
    CellSnowflake::collectFromField(grid);
    CellRocketTurret::collectFromField(grid);
    resetWheelRoll();
    const GGame* level = GGame::getInstance();
    armSwirl(level->isSwirlActive, static_cast<std::uint32_t>(level->swirlPeriod), level->multiSwirlCount);
    BoosterTurnBack::reset();
    ControllerBoosters::start(chosenBoosterNames());
    resetTargetPreview();
}

// Arming belongs to the swap and not to the end of turn, which may run again for the same move
// after each refill; otherwise the once-per-move steps could repeat. Of the blocking steps only
// the periodic strike is told of the move here.
void armPerMoveSteps()
{
    noteSwirlMove();
    armFreezeSpread(true);
    armAntifreezeTurn();
    CellBush::armTurn();
    CellSpider::armTurn();
}

// Registers an obstacle on a cell whose kind is set after the level-start collection: 30 is a
// bush, 27 a rocket turret, 24 a spider. Other kinds pass through without effect, and snowflakes
// have no branch.
void onCellKindSet(BubbleCell* cell, std::int32_t kind)
{
    if (kind == 30) CellBush::addForCell(cell);
    if (kind == 27) CellRocketTurret::addForCell(cell);
    if (kind == 24) CellSpider::addForCell(cell);
    if (kind == CellDeath::kCellKind) CellDeath::addForCell(cell);
    if (kind == CellMedallion::kCellKind) CellMedallion::addForCell(cell);
}

/// The periodic strike's removal of the obstacle on a cell; false when none stands there.
bool removeCellObstacle(BubbleCell* cell)
{
    // The lookups run in a fixed order and the first hit wins, so one call removes at most one
    // obstacle. Bushes and spiders are not looked up, so a cell with only one of those gives
    // false.
    if (CellRocketTurret* turret = CellRocketTurret::findForCell(cell)) {
        turret->remove();
    } else if (CellDeath* death = CellDeath::findForCell(cell)) {
        death->remove();
    } else if (CellMedallion* medallion = CellMedallion::findForCell(cell)) {
        medallion->remove();
    } else if (CellSnowflake* snowflake = CellSnowflake::findForCell(cell)) {
        snowflake->remove();
    } else {
        return false;
    }
    return true;
}

/// Points of a death cell, medallion or snowflake taken off by a projectile when none are given.
/// The grid is rebuilt: runes give their cells back; the board closes: runes simply go.
void removeBigRunes(bool boardClosing)
{
    if (boardClosing) {
        CellBigRune::discardAll();
    } else {
        CellBigRune::removeAll();
    }
}

}  // namespace end_of_move
}  // namespace

const std::vector<EndOfMoveStep>& blockingEndOfMoveSteps() { return end_of_move::blockingSteps(); }
const std::vector<EndOfMoveStep>& perMoveEndOfMoveSteps() { return end_of_move::perMoveSteps(); }

// Names are compared by their text, so the caller need not pass the same pointer, but null is not
// allowed. The step keeps its name and place in the order. An empty function switches the step
// off, because processBlockingTurn skips entries that cannot be called.
bool setBlockingEndOfMoveStep(const char* name, const std::function<bool()>& run)
{
    for (EndOfMoveStep& step : end_of_move::blockingSteps()) {
        if (std::strcmp(step.name, name) != 0) continue;
        step.run = run;
        return true;
    }
    return false;
}

void installEndOfMoveSteps()
{
    using namespace end_of_move;
    ObstacleHooks& hooks = obstacleHooks();
    hooks.collectAtLevelStart = collectAtLevelStart;
    hooks.armPerMoveSteps = armPerMoveSteps;
    hooks.disarmFreezeSpread = [] { armFreezeSpread(false); };
    hooks.noteClearedCell = [](BubbleCell* cell) { noteClearedCell(cell); };
    hooks.removeBush = [](BubbleCell* cell) { CellBush::removeForCell(cell); };
    hooks.onCellKindSet = onCellKindSet;
    hooks.startWheelRoll = startWheelRoll;
    hooks.hitTurret = [](BubbleCell* cell) {
        if (CellRocketTurret* turret = CellRocketTurret::findForCell(cell)) turret->hit();
    };
    // If the rocket turrets return true, snowflakes and medallions are not asked this time; the
    // next call starts again from the periodic strike.
    hooks.processBlockingTurn = [] {
        for (const EndOfMoveStep& step : blockingSteps()) {
            if (step.run && step.run()) return true;
        }
        return false;
    };
    hooks.processPerMoveTurn = [] {
        for (const EndOfMoveStep& step : perMoveSteps()) step.run();
    };
    hooks.triggerMedallion = CellMedallion::activateCell;
    hooks.hitSnowflake = CellSnowflake::hitCell;
    hooks.hitDeathCell = CellDeath::hitCell;
    hooks.resetDeathMarks = CellDeath::resetPassMarks;
    hooks.removeCellObstacle = removeCellObstacle;
    hooks.removeBigRunes = removeBigRunes;
    // The grid is fetched inside the lambda when the hook fires; one captured at installation
    // would belong to whatever board stood then.
    hooks.placeBigRunes = [](const GGame::IntRows& crystalMap) { CellBigRune::createFromMap(liveGrid(), crystalMap); };
    hooks.countRuneClearGoalCells = CellBigRune::countClearGoalCells;
    sweepObstacleHooks().hitBigRunes = [](const CellRect& area) {
        CellBigRune::hitInRect(liveGrid(), area.firstColumn, area.firstRow, area.lastColumn, area.lastRow);
    };
    sweepObstacleHooks().hitSpiders = [](const CellRect& area) {
        CellSpider::hitInRect(liveGrid(), area.firstColumn, area.firstRow, area.lastColumn, area.lastRow);
    };
}

}  // namespace game
