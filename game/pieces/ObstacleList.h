#pragma once

#include "board/AnimationQueue.h"
#include "board/BubbleCell.h"

#include "base/Vector.h"

#include <cstdint>

namespace game {

/// The cell at (column, row) of `grid`, or null outside it.
inline BubbleCell* cellInGrid(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& rowCells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= rowCells.size()) return nullptr;
    return rowCells[static_cast<std::size_t>(column)];
}

/// The process-wide live list of one class of cell obstacles (`T` derives from `CellObstacle`
/// and offers `static T* create(BubbleCell*)`, autoreleased, and `T* copyForSnapshot() const`,
/// a new unbound copy with the position). The list retains its obstacles.
template <typename T>
class ObstacleList {
public:
    const engine::Vector<T*>& items() const { return live; }
    bool empty() const { return live.empty(); }

    /// The listed obstacle standing on `cell`, or null. Only listed ones count: a cell's link
    /// alone may point to one that has gone.
    T* findForCell(const BubbleCell* cell) const
    {
        for (T* item : live) {
            if (cell != nullptr && item->getCell() == cell) return item;
        }
        return nullptr;
    }

    /// Empties the list and lists one new obstacle per cell of `kind`, rows from the top.
    void collect(const CellGrid& grid, std::int32_t kind)
    {
        live.clear();
        for (const auto& rowCells : grid) {
            for (BubbleCell* cell : rowCells) {
                if (cell->getKind() == kind) add(cell);
            }
        }
    }

    /// Lists a new obstacle on `cell` unless one already stands there.
    void add(BubbleCell* cell)
    {
        if (cell == nullptr || findForCell(cell) != nullptr) return;
        if (T* item = T::create(cell)) live.pushBack(item);
    }

    /// Drops `item` from the list (releasing the list's reference); `item` stays valid until
    /// the caller's own call on it has returned.
    void remove(T* item)
    {
        item->retain();
        live.eraseObject(item);
        item->autorelease();
    }
    void clear() { live.clear(); }

    /// Copies of the listed obstacles, in list order, for a board snapshot.
    engine::Vector<T*> copyAll() const
    {
        engine::Vector<T*> copies;
        for (const T* item : live) {
            if (T* copy = item->copyForSnapshot()) copies.pushBack(copy);
        }
        return copies;
    }

    /// The list becomes `saved`, each bound to the cell now at its position; a saved obstacle
    /// whose position lies outside the grid is dropped.
    void restore(const engine::Vector<T*>& saved, const CellGrid& grid)
    {
        live.clear();
        for (T* item : saved) {
            BubbleCell* home = cellInGrid(grid, item->getColumn(), item->getRow());
            if (home == nullptr) continue;
            item->bind(home);
            live.pushBack(item);
        }
    }

private:
    engine::Vector<T*> live;
};

}  // namespace game
