/*
 * Keeps the list of bushes standing on kind-30 cells and runs their growth. armTurn raises a flag;
 * processTurn then gives each listed bush one turn and lowers it, so without a preceding armTurn
 * it changes nothing. A bush that grows turns its cell to kind 29, unlinks itself and leaves the
 * list.
 */
#include "pieces/CellBush.h"

#include "board/BubbleCell.h"
#include "pieces/BaseBall.h"

#include <new>

namespace game {
namespace {
namespace cell_bush {

constexpr std::int32_t kBushKind = 30;
constexpr std::int32_t kGrownBushKind = 29;

engine::Vector<CellBush*>& live()
{
    static engine::Vector<CellBush*> list;
    return list;
}

bool armed = false;

}  // namespace cell_bush
}  // namespace

CellBush* CellBush::create(BubbleCell* cell)
{
    auto* bush = new (std::nothrow) CellBush();
    if (bush == nullptr) return nullptr;
    bush->baseCell = cell;
    if (cell != nullptr) cell->obstacle = bush;
    bush->autorelease();
    return bush;
}

void CellBush::collectFromField(const CellGrid& grid)
{
    clearAll();
    for (const auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (cell->getKind() == cell_bush::kBushKind) addForCell(cell);
        }
    }
}

void CellBush::addForCell(BubbleCell* cell)
{
    if (CellBush* bush = create(cell)) cell_bush::live().pushBack(bush);
}

void CellBush::removeForCell(BubbleCell* cell)
{
    for (CellBush* bush : cell_bush::live()) {
        if (bush->baseCell != cell) continue;
        if (cell->obstacle == bush) cell->obstacle = nullptr;
        // Erasing changes the list under this loop, so the method must return right after it.
        cell_bush::live().eraseObject(bush);
        return;
    }
}

void CellBush::armTurn() { cell_bush::armed = true; }

void CellBush::processTurn()
{
    if (!cell_bush::armed) return;
    // A growing bush leaves the live list: walk a copy that keeps every bush alive meanwhile.
    const engine::Vector<CellBush*> bushes = cell_bush::live();
    for (CellBush* bush : bushes) bush->takeTurn();
    cell_bush::armed = false;
}

const engine::Vector<CellBush*>& CellBush::liveList() { return cell_bush::live(); }

void CellBush::clearAll()
{
    cell_bush::live().clear();
    cell_bush::armed = false;
}

void CellBush::takeTurn()
{
    // The counter starts at -1, so the first three turns read -1, 0 and 1 and return; the fourth
    // reads 2 and acts. An ingredient resets it to 0, so the third turn after that acts again.
    const std::int32_t taken = turnCounter++;
    if (taken < 2) return;
    const BaseBall* ball = baseCell->getBall();
    if (ball == nullptr || !ball->isIngredient()) {
        grow();
    } else {
        turnCounter = 0;
    }
}

void CellBush::grow()
{
    BubbleCell* cell = baseCell;
    cell->setKind(cell_bush::kGrownBushKind);
    if (cell->obstacle == this) cell->obstacle = nullptr;
    baseCell = nullptr;
    // Must stay last: outside processTurn, whose copy holds a reference, this may release the
    // final one.
    cell_bush::live().eraseObject(this);
}

}  // namespace game
