/*
 * Measures how far a beam reaches along one row or column of the grid. A small view turns either
 * direction into positions 0 to last, so the same scans serve both. measureBeam narrows the
 * stretch from both ends, first to the outermost cells and then to the reflectors nearest the
 * ball, and converts it to points at the end. Nothing is stored between calls.
 */
#include "pieces/BeamMeasure.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "pieces/BaseBall.h"

namespace game {
namespace {
namespace beam_measure {

/// One line of the grid seen as positions 0..last.
struct Line {
    const CellGrid& grid;
    bool horizontal;
    std::int32_t index;  // the row (horizontal) or column (vertical)

    // An empty grid gives -1, so loops from 0 to last do not run. The length of a row is read from
    // row 0.
    std::int32_t last() const
    {
        if (horizontal) return grid.empty() ? -1 : static_cast<std::int32_t>(grid[0].size()) - 1;
        return static_cast<std::int32_t>(grid.size()) - 1;
    }
    // Positions off the grid give null, so an offset that leads past the edge reads as a line
    // without cells.
    const BubbleCell* at(std::int32_t j) const
    {
        const std::int32_t r = horizontal ? index : j;
        const std::int32_t c = horizontal ? j : index;
        if (r < 0 || static_cast<std::size_t>(r) >= grid.size()) return nullptr;
        const auto& cells = grid[static_cast<std::size_t>(r)];
        if (c < 0 || static_cast<std::size_t>(c) >= cells.size()) return nullptr;
        return cells[static_cast<std::size_t>(c)];
    }
    bool holdsCell(std::int32_t j) const
    {
        const BubbleCell* cell = at(j);
        return cell != nullptr && cell->getKind() != 0;
    }
    bool holdsReflector(std::int32_t j) const
    {
        const BubbleCell* cell = at(j);
        // holdsCell comes first because it rules out a null cell before the ball is read.
        return holdsCell(j) && cell->getBallRaw() != nullptr &&
               cell->getBallRaw()->getSpecialKind() == BallKind::kReflector;
    }
};

}  // namespace beam_measure
}  // namespace

BeamSpan measureBeam(const CellGrid& grid, std::int32_t column, std::int32_t row, bool horizontal, std::int32_t offset)
{
    const beam_measure::Line line{grid, horizontal, horizontal ? row + offset : column + offset};
    const std::int32_t last = line.last();
    const std::int32_t own = horizontal ? column : row;
    const float cell = BoardGeometry::kCellSize;
    // 1. The first cell, raised past the nearest reflector before the ball.
    std::int32_t first = last + 1;
    for (std::int32_t j = 0; j <= last && first > last; ++j) {
        if (line.holdsCell(j)) first = j;
    }
    for (std::int32_t k = own - 1; k >= 0; --k) {
        if (!line.holdsReflector(k)) continue;
        if (first < k + 1) first = k + 1;
        break;
    }
    // 2. The last cell, lowered before the nearest reflector after the ball.
    std::int32_t end = -1;
    for (std::int32_t j = last; j >= 0 && end < 0; --j) {
        if (line.holdsCell(j)) end = j;
    }
    for (std::int32_t k = own + 1; k <= last; ++k) {
        if (!line.holdsReflector(k)) continue;
        if (end > k - 1) end = k - 1;
        break;
    }
    // 3-4. The whole line, or the stretch between first and end.
    const float count = static_cast<float>(last + 1);
    if ((first <= 0 && end >= last) || end < first) return {count * cell, count * cell / 2};
    const float length = static_cast<float>(end - first + 1) * cell;
    // With cells 0 to 8 filled, the ball at 4 and reflectors at 2 and 6, first is 3 and end is 5:
    // three cells long, centred at 4.5 cells.
    if (horizontal) return {length, static_cast<float>(first + end + 1) * cell / 2};
    // The vertical centre is counted from the far side of the last row. With nine rows, first 2
    // and end 5, the length is 4 cells and the centre (8 - 5) + 2 = 5 cells.
    return {length, static_cast<float>(last - end) * cell + length / 2};
}

bool lineHasCells(const CellGrid& grid, std::int32_t column, std::int32_t row, bool horizontal, std::int32_t offset)
{
    const beam_measure::Line line{grid, horizontal, horizontal ? row + offset : column + offset};
    for (std::int32_t j = 0; j <= line.last(); ++j) {
        if (line.holdsCell(j)) return true;
    }
    return false;
}

}  // namespace game
