#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <new>

namespace engine {
class Sprite;
}

namespace game {

class BubbleCell;

/// The picture of a cell's background (the spider, snowflake and death cell draw on it), or
/// null when the cell has none or no board is live.
engine::Sprite* cellBackgroundImage(const BubbleCell* cell);

/// The common part of the obstacles that stand on one cell and are reached through the cell's
/// obstacle link (medallion, snowflake, death cell): the cell and its position. The cell is not
/// owned (the field's grid owns its cells); the position lets an undo bind a saved copy to the
/// cell rebuilt at the same place.
class CellObstacle : public engine::Ref {
public:
    /// The cell it stands on, or null once removed (or for a saved copy).
    BubbleCell* getCell() const { return cell; }
    std::int32_t getColumn() const { return column; }
    std::int32_t getRow() const { return row; }
    /// Its picture: the background picture of its cell; null once removed or without one.
    engine::Sprite* getImage() const { return cellBackgroundImage(cell); }

    /// Stands on `cell` (null: nowhere): keeps its position and points the cell's obstacle link
    /// here.
    void bind(BubbleCell* target);

protected:
    CellObstacle() = default;
    /// A new autoreleased `T` standing on `cell` (null: unbound); null when out of memory.
    template <typename T>
    static T* createOn(BubbleCell* target)
    {
        T* made = new (std::nothrow) T();
        if (made == nullptr) return nullptr;
        made->bind(target);
        made->autorelease();
        return made;
    }
    /// A new unbound `T` at the position of `original`, for a board snapshot.
    template <typename T>
    static T* unboundCopyOf(const T& original)
    {
        T* copy = T::create(nullptr);
        if (copy != nullptr) copy->copyPosition(original);
        return copy;
    }
    /// Clears the cell's obstacle link when it points here and forgets the cell.
    void unbind();
    /// Leaves the cell, which becomes plain (kind 1).
    void leaveAsPlainCell();
    /// Copies the position (not the cell) of `other`, for a saved copy.
    void copyPosition(const CellObstacle& other);

private:
    BubbleCell* cell = nullptr;
    std::int32_t column = -1;
    std::int32_t row = -1;
};

}  // namespace game
