#pragma once

#include "board/AnimationQueue.h"

#include <cstdint>

namespace game {

/// The stretch a line ball's beam covers, in field points.
struct BeamSpan {
    float length = 0.0f;
    float centre = 0.0f;
};

/// The beam through the line (row + offset for a horizontal beam, column + offset for a vertical
/// one) of the ball at (column, row): from the line's first to its last cell, cut at the nearest
/// reflector on each side of the ball. A line without cells or fully open spans the board's
/// width (horizontal) or height (vertical). Positions are counted along the line's own length,
/// so boards of any size measure inside themselves.
BeamSpan measureBeam(const CellGrid& grid, std::int32_t column, std::int32_t row, bool horizontal,
                     std::int32_t offset);
/// True when the line (row or column + offset) holds a cell of the board whose kind is not 0.
bool lineHasCells(const CellGrid& grid, std::int32_t column, std::int32_t row, bool horizontal,
                  std::int32_t offset);

}  // namespace game
