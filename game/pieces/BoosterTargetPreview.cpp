#include "pieces/BoosterTargetPreview.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"

#include <cmath>

namespace game {

BubbleCell* findBoosterTargetCell(const CellGrid& grid, const engine::Vec2& fieldPoint)
{
    // Rounding down, not towards zero: a point left of or below the board finds no cell.
    const auto column = static_cast<std::int32_t>(std::floor(fieldPoint.x / BoardGeometry::kCellSize));
    const auto fromBottom = static_cast<std::int32_t>(std::floor(fieldPoint.y / BoardGeometry::kCellSize));
    const std::int32_t row = static_cast<std::int32_t>(grid.size()) - 1 - fromBottom;
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& cells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return cells[static_cast<std::size_t>(column)];
}

std::vector<BubbleCell*> boosterTargetFrames(std::int32_t boosterId, BubbleCell* previewCell)
{
    static const std::int32_t kWithoutFrames[] = {1, 7, 8, 18, 27};
    for (std::int32_t id : kWithoutFrames) {
        if (id == boosterId) return {};
    }
    if (previewCell == nullptr || previewCell->isHole() || previewCell->isBlockingKind()) return {};
    return {previewCell};
}

}  // namespace game
