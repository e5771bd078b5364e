#pragma once

#include "math/Vec2.h"

#include <cstdint>

namespace game {

/// The size of the running level's board, set when a level's board is built. Row 0 is the top
/// row; cell (column, row) stands at (column x 66, (lastRow - row) x 66) in the field.
class BoardGeometry {
public:
    static constexpr float kCellSize = 66.0f;

    /// Sets the size from the level's tile map (rows, length of the first row).
    static void set(std::int32_t rowCount, std::int32_t columnCount);
    static std::int32_t rows() { return _rows; }
    static std::int32_t columns() { return _columns; }
    static std::int32_t lastRow() { return _rows - 1; }
    static std::int32_t lastColumn() { return _columns - 1; }
    /// The node position of a cell.
    static engine::Vec2 cellPosition(std::int32_t column, std::int32_t row)
    {
        return engine::Vec2(static_cast<float>(column) * kCellSize,
                            static_cast<float>(lastRow() - row) * kCellSize);
    }

private:
    static std::int32_t _rows;
    static std::int32_t _columns;
};

}  // namespace game
