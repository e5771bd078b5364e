/*
 * Runs the countdown of death cells, from the first hit to the end of the level. A combination
 * reaches hitCell, which finds the listed death cell and calls hit; that takes a point, and
 * updateLook turns the new count into a picture or the explosion. The mark set by hit blocks
 * further hits until resetPassMarks lowers it, so that call must come before each new pass.
 * Listing, lookup and restoring go through one shared ObstacleList.
 */
#include "pieces/CellDeath.h"

#include "board/BoardEffects.h"
#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "pieces/ObstacleList.h"
#include "shell/ArtLookup.h"

#include "2d/Sprite.h"


namespace game {
namespace {
namespace death_cell {

ObstacleList<CellDeath>& roster()
{
    static ObstacleList<CellDeath> list;
    return list;
}

/// A lightning beam between the node positions of two cells.
void beam(std::int32_t fromColumn, std::int32_t fromRow, std::int32_t toColumn, std::int32_t toRow)
{
    const engine::Vec2 from = BoardGeometry::cellPosition(fromColumn, fromRow);
    const engine::Vec2 to = BoardGeometry::cellPosition(toColumn, toRow);
    BoardEffects::get().lightning(1, from.x, from.y, to.x, to.y);
}

}  // namespace death_cell
}  // namespace

CellDeath* CellDeath::create(BubbleCell* cell) { return createOn<CellDeath>(cell); }

void CellDeath::collectFromField(const CellGrid& grid) { death_cell::roster().collect(grid, kCellKind); }

void CellDeath::addForCell(BubbleCell* cell) { death_cell::roster().add(cell); }

CellDeath* CellDeath::findForCell(const BubbleCell* cell) { return death_cell::roster().findForCell(cell); }

void CellDeath::hitCell(BubbleCell* cell)
{
    if (CellDeath* found = findForCell(cell)) found->hit();
}

void CellDeath::resetPassMarks()
{
    for (CellDeath* item : death_cell::roster().items()) item->hitThisPass = false;
}

const engine::Vector<CellDeath*>& CellDeath::liveList() { return death_cell::roster().items(); }

void CellDeath::clearAll() { death_cell::roster().clear(); }

engine::Vector<CellDeath*> CellDeath::cloneAll() { return death_cell::roster().copyAll(); }

void CellDeath::restoreAll(const engine::Vector<CellDeath*>& saved, const CellGrid& grid)
{
    death_cell::roster().restore(saved, grid);
    // A restored death cell shows its stage; one at 0 hit points never explodes again.
    for (CellDeath* item : death_cell::roster().items()) {
        if (item->hitPoints > 0) item->updateLook();
    }
}

std::string CellDeath::stageFrame(std::int32_t stage) { return "embedback_death" + std::to_string(stage) + ".png"; }

void CellDeath::hit()
{
    // The hitPoints check keeps a spent death cell, which explode leaves in the list, from
    // dropping below 0 or exploding again.
    if (FieldMechanics::isLevelFinished() || hitThisPass || hitPoints <= 0) return;
    --hitPoints;
    updateLook();
    hitThisPass = true;
}

void CellDeath::updateLook()
{
    // Stages rise as hit points fall: from 3, the first hit leaves 2 and shows stage 2, the second
    // leaves 1 and shows stage 3, the third leaves 0 and explodes. A restored cell with all 3
    // points takes the default and keeps its present picture.
    switch (hitPoints) {
    case 0: explode(); break;
    case 1: showStage(3); break;
    case 2: showStage(2); break;
    default: break;
    }
}

void CellDeath::showStage(std::int32_t stage)
{
    // The name is stored before the sprite check, so a snapshot copy carries the stage even when
    // there is no sprite.
    imageFrame = stageFrame(stage);
    engine::Sprite* image = getImage();
    if (image == nullptr) return;
    // The stage picture takes the place and scale of the one it replaces.
    if (engine::SpriteFrame* frame = ArtLookup::frame(imageFrame)) image->setSpriteFrame(frame);
}

void CellDeath::explode()
{
    // 1-2. Nothing more plays on the board; the sound.
    disableAnimationQueue();
    playBoardSound("crystal_5");
    // 3. Lightning to the top-left, bottom-right, top-right and bottom-left cells.
    const std::int32_t lastColumn = BoardGeometry::lastColumn();
    const std::int32_t lastRow = BoardGeometry::lastRow();
    death_cell::beam(getColumn(), getRow(), 0, 0);
    death_cell::beam(getColumn(), getRow(), lastColumn, lastRow);
    death_cell::beam(getColumn(), getRow(), lastColumn, 0);
    death_cell::beam(getColumn(), getRow(), 0, lastRow);
    // 4. The level ends at once.
    decideLevelEnd(LevelEndReason::kDeathObstacle);
}

void CellDeath::remove()
{
    // Set directly, without updateLook, so the level does not end; hit then ignores this object.
    hitPoints = 0;
    imageFrame.clear();
    leaveAsPlainCell();
    // Must stay last, since the list may hold the final reference to this object.
    death_cell::roster().remove(this);
}

CellDeath* CellDeath::copyForSnapshot() const
{
    CellDeath* copy = unboundCopyOf(*this);
    if (copy == nullptr) return nullptr;
    copy->hitPoints = hitPoints;
    copy->imageFrame = imageFrame;
    return copy;
}

}  // namespace game
