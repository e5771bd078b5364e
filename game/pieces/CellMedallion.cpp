/*
 * Keeps the live medallions in one list and carries out their board-wide effect, turning bombs,
 * lines and colour cubes into plain balls. activateCell only sets a flag; processTurn later picks
 * the first flagged medallion and lets it strip the grid. The stripped cells go into the shared
 * pending list and a rune is played over each. When a rune is done, onRuneFaded takes its cell off
 * that list, and the call that empties it starts the fall and refill. Collecting or clearing the
 * medallions empties pending as well.
 */
#include "pieces/CellMedallion.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleList.h"
#include "shell/Tools.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "base/HeldReference.h"

#include <algorithm>
#include <memory>

namespace game {
namespace {
namespace medallion {

constexpr const char* kRuneFrame = "embedback_rune.png";

ObstacleList<CellMedallion>& roster()
{
    static ObstacleList<CellMedallion> list;
    return list;
}

/// Cells whose rune has not faded yet (compared, never followed).
std::vector<BubbleCell*> pending;

bool isStrippable(const BaseBall* ball)
{
    if (ball == nullptr) return false;
    const std::int32_t kind = ball->getSpecialKind();
    return kind == BallKind::kBomb || kind == BallKind::kHorizontalLine || kind == BallKind::kVerticalLine ||
           kind == BallKind::kColourCube;
}

}  // namespace medallion
}  // namespace

CellMedallion* CellMedallion::create(BubbleCell* cell) { return createOn<CellMedallion>(cell); }

void CellMedallion::collectFromField(const CellGrid& grid)
{
    medallion::pending.clear();
    medallion::roster().collect(grid, kCellKind);
}

void CellMedallion::addForCell(BubbleCell* cell) { medallion::roster().add(cell); }

CellMedallion* CellMedallion::findForCell(const BubbleCell* cell) { return medallion::roster().findForCell(cell); }

void CellMedallion::activateCell(BubbleCell* cell)
{
    if (CellMedallion* found = findForCell(cell)) found->activate();
}

bool CellMedallion::processTurn(const CellGrid& grid)
{
    // A copy of the list holds its own reference to each medallion, so the chosen one stays alive
    // while stripSpecials takes it off the live list.
    const engine::Vector<CellMedallion*> medallions = medallion::roster().items();
    const auto first = std::find_if(medallions.begin(), medallions.end(),
                                    [](const CellMedallion* item) { return item->triggered; });
    if (first == medallions.end()) return false;
    // The result can be false even with a triggered medallion: on a board without specials it
    // stays in place, loses its trigger and has to be activated again.
    const bool stripped = (*first)->stripSpecials(grid);
    // A second medallion triggered in the same move is dropped.
    for (CellMedallion* item : medallion::roster().items()) item->triggered = false;
    return stripped;
}

const engine::Vector<CellMedallion*>& CellMedallion::liveList() { return medallion::roster().items(); }

const std::vector<BubbleCell*>& CellMedallion::pendingCells() { return medallion::pending; }

void CellMedallion::clearAll()
{
    medallion::pending.clear();
    medallion::roster().clear();
}

engine::Vector<CellMedallion*> CellMedallion::cloneAll() { return medallion::roster().copyAll(); }

void CellMedallion::restoreAll(const engine::Vector<CellMedallion*>& saved, const CellGrid& grid)
{
    medallion::roster().restore(saved, grid);
}

bool CellMedallion::stripSpecials(const CellGrid& grid)
{
    // 1. A new set of runes.
    medallion::pending.clear();
    // 2. Every line, bomb and colour cube becomes a plain ball under a rune.
    std::vector<BubbleCell*> stripped;
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBall();
            if (!medallion::isStrippable(ball)) continue;
            // The kind must be read before it is set to plain below. Lines and bombs keep their
            // colour; a cube draws a new one, where the cast drops the fraction: 0.5 gives 3.0,
            // then 3 + 1 = colour 4.
            if (ball->getSpecialKind() == BallKind::kColourCube) {
                ball->setColour(static_cast<std::int32_t>(Tools::random() * 6.0f) + 1);
            }
            ball->setSpecialKind(BallKind::kPlain, false);
            medallion::pending.push_back(cell);
            stripped.push_back(cell);
        }
    }
    // 3. With nothing stripped the medallion stays; otherwise it goes and the board waits.
    if (stripped.empty()) return false;
    // From here only the caller's copy of the list keeps this medallion alive, until each rune's
    // callback takes a reference of its own.
    remove();
    FieldMechanics::setBoardReady(false);
    // Walks the local list because playRune can finish a rune at once and erase its cell from
    // pending. As pending is already complete, three stripped cells count down 3, 2, 1, 0 and the
    // fall starts once, after the last.
    for (BubbleCell* cell : stripped) playRune(cell);
    return true;
}

void CellMedallion::playRune(BubbleCell* cell)
{
    BubbleField* field = BubbleField::getInstance();
    engine::Sprite* sprite = field != nullptr ? engine::Sprite::createWithSpriteFrameName(medallion::kRuneFrame) : nullptr;
    if (sprite == nullptr && field != nullptr) sprite = engine::Sprite::create();
    // Without a sprite no fade will ever report back, so the cell is counted off here; otherwise
    // pending would never empty and the board would not fall.
    if (sprite == nullptr) {
        onRuneFaded(nullptr, cell);
        return;
    }
    field->addChild(sprite);
    sprite->setScale(kRuneScale);
    const engine::Vec2 at = BoardGeometry::cellPosition(cell->getColumn(), cell->getRow());
    const float half = BoardGeometry::kCellSize / 2;
    sprite->setPosition(engine::Vec2(at.x + half, at.y + half));
    // The callback holds the medallion until it has run, or until the board drops the rune.
    auto held = engine::holdReference(this);
    sprite->runAction(engine::Sequence::createWithTwoActions(
        engine::FadeOut::create(kRuneFadeSeconds),
        engine::CallFunc::create([held, sprite, cell] { onRuneFaded(sprite, cell); })));
}

void CellMedallion::onRuneFaded(engine::Node* sprite, BubbleCell* cell)
{
    if (sprite != nullptr) sprite->removeFromParent();
    auto& cells = medallion::pending;
    const auto found = std::find(cells.begin(), cells.end(), cell);
    // A rune of an earlier board (the level restarted meanwhile) starts nothing.
    if (found == cells.end()) return;
    cells.erase(found);
    if (cells.empty()) FieldMechanics::fallAndRefill();
}

void CellMedallion::remove()
{
    // The cell is let go first, while the list's reference still stands; leaving the list may drop
    // the last one.
    leaveAsPlainCell();
    medallion::roster().remove(this);
}

CellMedallion* CellMedallion::copyForSnapshot() const { return unboundCopyOf(*this); }

}  // namespace game
