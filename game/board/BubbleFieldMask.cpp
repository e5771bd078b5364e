/*
 * Draws the board's floor and frame from a cell map in which any non-zero entry is a cell. build
 * clears the old pieces, walks the lattice points between cells for the corner pieces, then walks
 * the cells for border strips and floor tiles. Both walks ask present about neighbours, and it
 * answers false outside the map, so the outer rim and holes inside the board are framed alike.
 * Each piece goes through addPiece, which loads, scales and places it.
 */
#include "board/BubbleFieldMask.h"

#include "shell/ArtLookup.h"

#include "2d/CachedLayer.h"
#include "2d/Sprite.h"

#include <new>
#include <string>

namespace game {

namespace {
namespace field_mask {

constexpr float kCell = 66.0f;
// How far an inner corner is moved from its lattice point, on both axes, into the missing cell.
constexpr float kCornerShift = 12.5f;
// Strips lie lowest, corners cover their ends, and floor tiles cover whatever reaches into a cell.
constexpr int kEdgeZ = 1;
constexpr int kCornerZ = 4;
constexpr int kTileZ = 5;

bool present(const BubbleFieldMask::CellMap& map, std::int32_t row, std::int32_t column)
{
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= map.size()) return false;
    const auto& cells = map[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() && cells[static_cast<std::size_t>(column)] != 0;
}

// Row 0 stands for the width of the whole map; an empty map has none.
std::int32_t columnsOf(const BubbleFieldMask::CellMap& map) { return map.empty() ? 0 : static_cast<std::int32_t>(map[0].size()); }

/// One inner-corner piece: its offset from the lattice point and its rotation, for the cell
/// that is missing around the point.
struct InnerCorner {
    float dx, dy, rotation;
};
// With y growing upwards, the upper-left cell lies at negative x and positive y, hence -12.5 and
// +12.5; the other three follow the same rule.
constexpr InnerCorner kUpperLeftMissing{-kCornerShift, kCornerShift, 180.0f};
constexpr InnerCorner kLowerLeftMissing{-kCornerShift, -kCornerShift, 90.0f};
constexpr InnerCorner kUpperRightMissing{kCornerShift, kCornerShift, 270.0f};
constexpr InnerCorner kLowerRightMissing{kCornerShift, -kCornerShift, 0.0f};

}  // namespace field_mask
}  // namespace

BubbleFieldMask* BubbleFieldMask::create()
{
    auto* mask = new (std::nothrow) BubbleFieldMask();
    if (mask != nullptr && mask->init()) {
        mask->autorelease();
        return mask;
    }
    delete mask;
    return nullptr;
}

bool BubbleFieldMask::needsEdges(const CellMap& map, std::int32_t row, std::int32_t column)
{
    using field_mask::present;
    const auto rows = static_cast<std::int32_t>(map.size());
    const std::int32_t columns = field_mask::columnsOf(map);
    // Joins the same eight conditions that addCell tests side by side, so it is true exactly when
    // a strip is due. A change to one must be made in the other.
    return row == 0 || column == 0 || row == rows - 1 || column == columns - 1 || !present(map, row - 1, column) ||
           !present(map, row + 1, column) || !present(map, row, column - 1) || !present(map, row, column + 1);
}

void BubbleFieldMask::build(const CellMap& map)
{
    removeAllChildren();
    // A parent that caches its drawing is told that its content changes; under another parent, or
    // none, this does nothing.
    if (auto* cache = dynamic_cast<engine::CachedLayer*>(getParent())) cache->invalidate();
    addCorners(map);
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(map.size()); ++r) {
        for (std::int32_t c = 0; c < static_cast<std::int32_t>(map[static_cast<std::size_t>(r)].size()); ++c) {
            if (field_mask::present(map, r, c)) addCell(map, r, c);
        }
    }
}

void BubbleFieldMask::addCorners(const CellMap& map)
{
    const auto rows = static_cast<std::int32_t>(map.size());
    const std::int32_t columns = field_mask::columnsOf(map);
    // The points run one past the last row and column, so a 9 by 9 map has 10 by 10 of them.
    for (std::int32_t i = 0; i <= rows; ++i) {
        for (std::int32_t j = 0; j <= columns; ++j) addCornerPieces(map, i, j);
    }
}

void BubbleFieldMask::addCornerPieces(const CellMap& map, std::int32_t i, std::int32_t j)
{
    using namespace field_mask;
    // Point (i, j) is the upper-left corner of cell (i, j), so the four cells around it have rows
    // i - 1 and i and columns j - 1 and j.
    const bool upperLeft = present(map, i - 1, j - 1);
    const bool upperRight = present(map, i - 1, j);
    const bool lowerLeft = present(map, i, j - 1);
    const bool lowerRight = present(map, i, j);
    const int k = int(upperLeft) + int(upperRight) + int(lowerLeft) + int(lowerRight);
    const float px = static_cast<float>(j) * kCell;
    // Equals (rows - i) x 66: with three rows, point row 0 is at 198, the top edge, and point row
    // 3 at 0.
    const float py = static_cast<float>(static_cast<std::int32_t>(map.size()) - 1 - i) * kCell + kCell;
    auto inner = [&](const InnerCorner& corner) {
        addPiece("borderRectCorner.png", px + corner.dx, py + corner.dy, corner.rotation, kCornerZ);
    };
    // One cell alone is an outer corner, turned to suit that cell. Two side by side form a
    // straight edge and get no corner, nor do none or four.
    if (k == 1) {
        const float rotation = upperLeft ? 0.0f : lowerLeft ? -90.0f : upperRight ? 90.0f : -180.0f;
        addPiece("borderRoundCorner.png", px, py, rotation, kCornerZ);
    } else if (k == 2 && !upperLeft && !lowerRight) {
        // The present cells touch only diagonally, so each of the two missing ones gets its own
        // inner corner.
        inner(kUpperLeftMissing);
        inner(kLowerRightMissing);
    } else if (k == 2 && !upperRight && !lowerLeft) {
        inner(kLowerLeftMissing);
        inner(kUpperRightMissing);
    } else if (k == 3) {
        // Exactly one cell is missing here, and the piece goes into its corner.
        inner(!upperLeft ? kUpperLeftMissing : !lowerLeft ? kLowerLeftMissing : !upperRight ? kUpperRightMissing
                                                                                             : kLowerRightMissing);
    }
}

void BubbleFieldMask::addCell(const CellMap& map, std::int32_t r, std::int32_t c)
{
    using namespace field_mask;
    const auto rows = static_cast<std::int32_t>(map.size());
    const std::int32_t columns = columnsOf(map);
    const float x = static_cast<float>(c) * kCell + 33.0f;
    // The cell's lower edge; `x` is its middle.
    const float y0 = static_cast<float>(rows - 1 - r) * kCell;
    if (needsEdges(map, r, c)) {
        // The picture is a right-hand border at rotation 0, turned for the other sides. Its centre
        // lies 8 points outside the cell: the bottom row has y0 = 0 and its strip is at -8.
        if (r == rows - 1 || !present(map, r + 1, c)) addPiece("borderRight_alpha.png", x, y0 - 8.0f, 90.0f, kEdgeZ);
        if (r == 0 || !present(map, r - 1, c)) addPiece("borderRight_alpha.png", x, y0 + kCell + 8.0f, -90.0f, kEdgeZ);
        if (c == columns - 1 || !present(map, r, c + 1)) {
            addPiece("borderRight_alpha.png", static_cast<float>(c) * kCell + kCell + 8.0f, y0 + 33.0f, 0.0f, kEdgeZ);
        }
        if (c == 0 || !present(map, r, c - 1)) {
            addPiece("borderRight_alpha.png", static_cast<float>(c) * kCell - 8.0f, y0 + 33.0f, 180.0f, kEdgeZ);
        }
    }
    // The parity of row plus column alternates the two tiles like a chessboard.
    addPiece((r + c) % 2 == 0 ? "gezi1.png" : "gezi2.png", x, y0 + 33.0f, 0.0f, kTileZ);
}

void BubbleFieldMask::addPiece(const char* picture, float x, float y, float rotation, int z)
{
    engine::Sprite* piece = ArtLookup::fileSprite(picture);
    // A picture that cannot be loaded leaves its piece out, and the rest is still built.
    if (piece == nullptr) return;
    const engine::Size size = piece->getContentSize();
    const std::string name = picture;
    if (name == "gezi1.png" || name == "gezi2.png") {
        // Tiles are stretched to exactly 66 by 66; the test keeps an empty size from dividing by
        // zero.
        if (size.width > 0.0f && size.height > 0.0f) {
            piece->setScaleX(field_mask::kCell / size.width);
            piece->setScaleY(field_mask::kCell / size.height);
        }
        piece->setOpacity(255);
    } else if (name == "borderRight_alpha.png" && size.height > 0.0f) {
        // Only the length is fitted to the cell and the thickness stays as drawn. Height is the
        // length at rotation 0, and the scale turns with the piece.
        piece->setScaleY(field_mask::kCell / size.height);
    }
    piece->setPosition(engine::Vec2(x, y));
    piece->setRotation(rotation);
    addChild(piece, z);
}

}  // namespace game
