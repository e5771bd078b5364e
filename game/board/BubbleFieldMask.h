#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <vector>

namespace game {

/// The board's static frame: a checkerboard tile on every board cell, edge strips along every
/// side that faces outside the board, and round (outer) and square (inner) corner pieces.
/// Coordinates are the field's. Missing pictures are logged once and left out.
class BubbleFieldMask : public engine::Node {
public:
    using CellMap = std::vector<std::vector<std::int32_t>>;

    /// A new autoreleased mask; null on failure.
    static BubbleFieldMask* create();
    /// Lays the frame pieces for a cell map (rows from the top; 0 marks no board cell) in place
    /// of those laid before. A cached layer holding the mask is told to draw it again.
    void build(const CellMap& map);
    /// True when the cell lies on the map's border or has an orthogonal neighbour that is 0.
    static bool needsEdges(const CellMap& map, std::int32_t row, std::int32_t column);

private:
    BubbleFieldMask() = default;
    void addCorners(const CellMap& map);
    void addCornerPieces(const CellMap& map, std::int32_t i, std::int32_t j);
    void addCell(const CellMap& map, std::int32_t row, std::int32_t column);
    void addPiece(const char* picture, float x, float y, float rotation, int z);
};

}  // namespace game
