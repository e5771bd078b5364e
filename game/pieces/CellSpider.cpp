/*
 * Runs the spider pieces: a live list, a move counter and an armed flag, shared by all spiders,
 * decide when they act. A swap arms the flag and the end-of-move step uses it up; on the fifth
 * counted move the listed spiders pick a direction, rotate their cell's background picture and web
 * the line ahead. Hits arrive through a rectangle of cells and in the end turn the cell plain. For
 * a board snapshot, copies without cells are made and later bound to the cells at their stored
 * positions.
 */
#include "pieces/CellSpider.h"

#include "board/BoardEffects.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "pieces/CellObstacle.h"

#include "2d/Sprite.h"
#include "action/RotateTo.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "event/EventDispatcher.h"

#include <new>

namespace game {
namespace {
namespace cell_spider {

constexpr std::int32_t kSpiderKind = 24;
// The counter is compared before it is incremented, so it runs 0, 1, 2, 3, 4 and the spiders act
// on the fifth counted move.
constexpr std::int32_t kActingTurn = 4;

/// The direction table: angle, next clockwise, column step, row step.
struct Direction {
    float angle;
    std::int32_t next;
    std::int32_t columnStep;
    std::int32_t rowStep;
};
constexpr Direction kDirections[] = {{0.0f, 2, 0, -1}, {90.0f, 3, 1, 0}, {180.0f, 4, 0, 1}, {-90.0f, 1, -1, 0}};
// Fallback for a value outside 1 to 4. It has no step, but its next is 1, so a search starting
// from such a value still tries 1, 2, 3 and 4.
constexpr Direction kNoDirection = {0.0f, 1, 0, 0};

const Direction& directionOf(std::int32_t direction)
{
    return direction >= 1 && direction <= 4 ? kDirections[direction - 1] : kNoDirection;
}

engine::Vector<CellSpider*>& live()
{
    static engine::Vector<CellSpider*> list;
    return list;
}

std::int32_t turnCounter = 0;
bool armed = false;

BubbleCell* cellAt(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    // The sign is tested before the cast, because a negative index cast to size_t would become a
    // huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& rowCells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= rowCells.size()) return nullptr;
    return rowCells[static_cast<std::size_t>(column)];
}

/// Every spider target on the line from the cell next to (column, row) to the grid's edge.
template <typename Visit>
bool walkLine(const CellGrid& grid, std::int32_t column, std::int32_t row, std::int32_t towards, Visit visit)
{
    const Direction& d = directionOf(towards);
    // A zero step would stay on one cell, and the loop below ends only at a null cell or when the
    // visitor stops it.
    if (d.columnStep == 0 && d.rowStep == 0) return false;
    for (std::int32_t c = column + d.columnStep, r = row + d.rowStep; BubbleCell* cell = cellAt(grid, c, r);
         c += d.columnStep, r += d.rowStep) {
        // Cells that are no target are skipped without ending the walk. canWeaveToward stops at
        // the first match, while weave returns false to reach the edge.
        if (cell->isSpiderTarget() && visit(cell)) return true;
    }
    return false;
}

/// The board holds still while the spiders turn.
void pauseBoard()
{
    FieldMechanics::setBoardReady(false);
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    if (field->getSuggest() != nullptr) field->getSuggest()->stopHint();
    // The delay equals the turn's duration, so moves are accepted again when the rotation and the
    // delayed redraws are due.
    field->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(CellSpider::kTurnSeconds),
        engine::CallFunc::create([] { FieldMechanics::setBoardReady(true); })));
}

}  // namespace cell_spider
}  // namespace

CellSpider* CellSpider::create(BubbleCell* cell)
{
    auto* spider = new (std::nothrow) CellSpider();
    if (spider == nullptr) return nullptr;
    // With a null cell the spider stays unbound at column 0, row 0, as cloneAll needs it. Adding
    // it to the live list is left to the caller.
    if (cell != nullptr) {
        cell->spider = spider;
        spider->cell = cell;
        spider->column = cell->getColumn();
        spider->row = cell->getRow();
    }
    spider->rotation = getDirectionAngle(spider->direction);
    spider->showLook();
    spider->autorelease();
    return spider;
}

void CellSpider::addForCell(BubbleCell* cell)
{
    if (cell == nullptr || findForCell(cell) != nullptr) return;
    if (CellSpider* spider = create(cell)) cell_spider::live().pushBack(spider);
}

engine::Sprite* CellSpider::getImage() const { return cellBackgroundImage(cell); }

void CellSpider::showLook()
{
    engine::Sprite* image = getImage();
    if (image == nullptr) return;
    image->setRotation(rotation);
    image->setOpacity(static_cast<std::uint8_t>(opacity));
}

void CellSpider::collectFromField(const CellGrid& grid)
{
    clearAll();
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (cell->getKind() != cell_spider::kSpiderKind) continue;
            if (CellSpider* spider = create(cell)) cell_spider::live().pushBack(spider);
        }
    }
}

void CellSpider::armTurn() { cell_spider::armed = true; }

void CellSpider::processTurn(const CellGrid& grid)
{
    using namespace cell_spider;
    // The flag makes repeated calls within one move count once; an empty list leaves the counter
    // where it is.
    if (!armed || live().empty()) return;
    if (turnCounter++ == kActingTurn) {
        const engine::Vector<CellSpider*> spiders = live();
        for (CellSpider* spider : spiders) spider->takeTurn(grid);
        turnCounter = 0;
        pauseBoard();
    }
    armed = false;
}

void CellSpider::hitInRect(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                           std::int32_t lastColumn, std::int32_t lastRow)
{
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            BubbleCell* cell = cell_spider::cellAt(grid, c, r);
            if (cell == nullptr || cell->getKind() != cell_spider::kSpiderKind) continue;
            // Only a spider of the live list is hit: the link alone may be stale.
            if (CellSpider* spider = findForCell(cell)) spider->hit();
        }
    }
}

// Searches the list instead of following the cell's spider link, since clearAll empties the list
// but leaves those links in the cells.
CellSpider* CellSpider::findForCell(const BubbleCell* cell)
{
    for (CellSpider* spider : cell_spider::live()) {
        if (spider->cell == cell) return spider;
    }
    return nullptr;
}

const engine::Vector<CellSpider*>& CellSpider::liveList() { return cell_spider::live(); }
std::int32_t CellSpider::getTurnCounter() { return cell_spider::turnCounter; }
void CellSpider::setTurnCounter(std::int32_t value) { cell_spider::turnCounter = value; }

void CellSpider::clearAll()
{
    cell_spider::live().clear();
    cell_spider::turnCounter = 0;
    cell_spider::armed = false;
}

engine::Vector<CellSpider*> CellSpider::cloneAll()
{
    engine::Vector<CellSpider*> copies;
    for (const CellSpider* spider : cell_spider::live()) {
        CellSpider* copy = create(nullptr);
        if (copy == nullptr) continue;
        copy->direction = spider->direction;
        copy->hitPoints = spider->hitPoints;
        copy->column = spider->column;
        copy->row = spider->row;
        copy->blocked = spider->blocked;
        copy->opacity = spider->opacity;
        copy->rotation = spider->rotation;
        copies.pushBack(copy);
    }
    return copies;
}

void CellSpider::restoreAll(const engine::Vector<CellSpider*>& saved, const CellGrid& grid)
{
    using namespace cell_spider;
    const std::int32_t counter = turnCounter;
    clearAll();
    for (CellSpider* spider : saved) {
        BubbleCell* home = cellAt(grid, spider->column, spider->row);
        if (home == nullptr) continue;
        spider->cell = home;
        home->spider = spider;
        spider->updateLook();
        spider->showLook();
        live().pushBack(spider);
    }
    // The counter was read before clearAll zeroed it. 0 is what processTurn leaves after the
    // spiders act, so going back to 4 makes the next counted move an acting one; 3 becomes 2.
    turnCounter = counter == 0 ? kActingTurn : counter - 1;
}

float CellSpider::getDirectionAngle(std::int32_t direction) { return cell_spider::directionOf(direction).angle; }

void CellSpider::takeTurn(const CellGrid& grid)
{
    chooseDirection(grid);
    rotateTo(direction);
    weave(grid);
}

bool CellSpider::canWeaveToward(const CellGrid& grid, std::int32_t towards) const
{
    return cell_spider::walkLine(grid, column, row, towards, [](BubbleCell*) { return true; });
}

// Follows the next links from the present direction, which is therefore tried last: from 1 the
// order is 2, 3, 4, 1. When no line has a target, direction stays and blocked makes weave do
// nothing.
void CellSpider::chooseDirection(const CellGrid& grid)
{
    std::int32_t candidate = direction;
    for (int i = 0; i < 4; ++i) {
        candidate = cell_spider::directionOf(candidate).next;
        if (canWeaveToward(grid, candidate)) {
            direction = candidate;
            blocked = false;
            return;
        }
    }
    blocked = true;
}

void CellSpider::rotateTo(std::int32_t towards)
{
    direction = towards;
    const float angle = getDirectionAngle(towards);
    // Always clockwise: a smaller target angle first jumps back a full turn.
    engine::Sprite* image = getImage();
    // Turning from 180 to -90, rotation first drops to -180, leaving 90 degrees upward to the
    // target. From -90 to 0 no jump is needed.
    if (angle < rotation) {
        rotation -= 360.0f;
        if (image != nullptr) image->setRotation(rotation);
    }
    rotation = angle;
    if (image != nullptr) image->runAction(engine::RotateTo::create(kTurnSeconds, angle));
}

void CellSpider::weave(const CellGrid& grid)
{
    if (blocked) return;
    BubbleField* field = BubbleField::getInstance();
    cell_spider::walkLine(grid, column, row, direction, [field](BubbleCell* target) {
        target->raiseLayer(false);
        if (field != nullptr) {
            // The delayed callback keeps the coordinates, not the cell pointer, and looks up field
            // and cell again, because either may be gone after the half second.
            const std::int32_t c = target->getColumn();
            const std::int32_t r = target->getRow();
            field->runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(kTurnSeconds), engine::CallFunc::create([c, r] {
                    BubbleField* live = BubbleField::getInstance();
                    BubbleCell* redrawn = live != nullptr ? live->getCell(c, r) : nullptr;
                    if (redrawn == nullptr) return;
                    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(BoardEventNames::kRedrawCell, redrawn);
                })));
        }
        return false;
    });
}

// The score is paid before the hit point is taken, so three hits bring 3000 points and the kill
// that follows the third adds none.
void CellSpider::hit()
{
    postBoardEvent(BoardEventNames::kAddScore, static_cast<std::int64_t>(kHitScore));
    BoardEffects::get().floatingScore(kHitScore, column, row);
    --hitPoints;
    // At 0 hit points this kills the spider and may destroy it, so nothing may touch its members
    // afterwards.
    updateLook();
}

void CellSpider::updateLook()
{
    // Opacity falls in steps of 51: 255 for a new spider, 204 with two hit points, 153 with one.
    // At 3 the default branch leaves it unchanged.
    switch (hitPoints) {
    case 2: opacity = 204; break;
    case 1: opacity = 153; break;
    case 0: kill(false, 0); return;
    default: return;
    }
    if (engine::Sprite* image = getImage()) image->setOpacity(static_cast<std::uint8_t>(opacity));
}

void CellSpider::kill(bool score, std::int64_t points)
{
    if (score) {
        hitPoints = 0;
        // The points that float up are the points scored.
        const std::int64_t scored = points != 0 ? points : kHitScore;
        postBoardEvent(BoardEventNames::kAddScore, scored);
        BoardEffects::get().floatingScore(scored, column, row);
    }
    retain();  // leaving the list must not end this call's object
    if (cell != nullptr) {
        // The link is cleared only if it still points here; another spider may have been bound to
        // the cell since.
        if (cell->spider == this) cell->spider = nullptr;
        cell->setKind(1);
        cell = nullptr;
    }
    cell_spider::live().eraseObject(this);
    release();
}

}  // namespace game
