/*
 * Freezes balls by colour at the end of a move. hit() notes the colour of the ball on the
 * snowflake's cell and sets a flag; processTurn then has each flagged snowflake freeze that colour
 * across the grid and leave its cell plain. The shared frozenColours list, emptied when a step
 * begins, keeps a colour from being walked twice. One fall and refill follows, however many
 * snowflakes acted.
 */
#include "pieces/CellSnowflake.h"

#include "board/BubbleCell.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleList.h"

#include "2d/Sprite.h"
#include "action/ScaleTo.h"

#include <algorithm>

namespace game {
namespace {
namespace snowflake {

constexpr std::int32_t kAntifreezeKind = 21;

ObstacleList<CellSnowflake>& roster()
{
    static ObstacleList<CellSnowflake> list;
    return list;
}

/// The colours already frozen in the present snowflake step.
std::vector<std::int32_t> frozenColours;

}  // namespace snowflake
}  // namespace

CellSnowflake* CellSnowflake::create(BubbleCell* cell) { return createOn<CellSnowflake>(cell); }

void CellSnowflake::collectFromField(const CellGrid& grid) { snowflake::roster().collect(grid, kCellKind); }

CellSnowflake* CellSnowflake::findForCell(const BubbleCell* cell) { return snowflake::roster().findForCell(cell); }

void CellSnowflake::hitCell(BubbleCell* cell)
{
    if (CellSnowflake* flake = findForCell(cell)) flake->hit();
}

bool CellSnowflake::processTurn(const CellGrid& grid)
{
    using namespace snowflake;
    // 1-2. A new step; nothing to do without snowflakes.
    frozenColours.clear();
    if (roster().empty()) return false;
    // 3. Every snowflake listed when the walk begins, once; a removed one stays alive meanwhile.
    const engine::Vector<CellSnowflake*> flakes = roster().items();
    bool acted = false;
    for (CellSnowflake* flake : flakes) {
        if (!flake->triggered) continue;
        // Freezing comes before remove(), so whatever the walk does to the snowflake's own cell,
        // it ends up plain.
        freezeColour(grid, flake->colour);
        flake->remove();
        acted = true;
    }
    // 4. The board falls and refills.
    if (acted) FieldMechanics::fallAndRefill();
    return acted;
}

void CellSnowflake::freezeColour(const CellGrid& grid, std::int32_t colour)
{
    using namespace snowflake;
    // A snowflake hit without a ball on its cell keeps colour 0 and stops here, yet processTurn
    // still removes it and lets the board fall.
    if (!BallColour::isPlain(colour)) return;
    // With two snowflakes that both noted colour 3, the first walks the grid and the second
    // returns here.
    if (std::find(frozenColours.begin(), frozenColours.end(), colour) != frozenColours.end()) return;
    frozenColours.push_back(colour);
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            const BaseBall* ball = cell->getBall();
            if (ball != nullptr && ball->getColour() == colour && cell->isFreezeTarget()) {
                cell->setKind(kAntifreezeKind);
            }
        }
    }
}

const engine::Vector<CellSnowflake*>& CellSnowflake::liveList() { return snowflake::roster().items(); }

void CellSnowflake::clearAll() { snowflake::roster().clear(); }

engine::Vector<CellSnowflake*> CellSnowflake::cloneAll() { return snowflake::roster().copyAll(); }

void CellSnowflake::restoreAll(const engine::Vector<CellSnowflake*>& saved, const CellGrid& grid)
{
    snowflake::roster().restore(saved, grid);
}

void CellSnowflake::hit()
{
    // The scale is recorded even when the cell has no background picture to animate.
    imageScale = kHitScale;
    if (engine::Sprite* image = getImage()) image->runAction(engine::ScaleTo::create(kShrinkSeconds, kHitScale));
    // Read now because the ball is about to be destroyed. With no ball the colour stays as it was,
    // and a later hit with a ball replaces it.
    if (getCell() != nullptr && getCell()->getBall() != nullptr) colour = getCell()->getBall()->getColour();
    triggered = true;
}

void CellSnowflake::remove()
{
    // The cell is freed before the list drops its reference, which may be the last.
    leaveAsPlainCell();
    snowflake::roster().remove(this);
}

CellSnowflake* CellSnowflake::copyForSnapshot() const { return unboundCopyOf(*this); }

}  // namespace game
