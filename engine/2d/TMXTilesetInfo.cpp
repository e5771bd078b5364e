/*
 * Turns a global tile id into the pixel rectangle of its tile in the tile set image, and counts
 * the tiles that image holds. Both methods work out the grid from imageSize through tilesAlong, so
 * imageSize must be set before they give grid results.
 */
#include "2d/TMXTilesetInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
namespace tmx_tileset {

// Tiles along one axis: (extent - margin + spacing) / (tile + spacing), truncated; at most the
// largest int (a tile set file may give tiles far smaller than a pixel).
int tilesAlong(float extent, int margin, int spacing, float tile)
{
    const float step = tile + float(spacing);
    if (step <= 0) return 0;
    // One spacing is added back because the last tile needs none after it: extent 70, margin 2,
    // spacing 2 and tile 32 give 70 / 34 = 2.06, so 2 tiles.
    const float count = (extent - float(margin) + float(spacing)) / step;
    // Written as a negation so that NaN also gives 0 instead of reaching the integer cast.
    if (!(count > 0)) return 0;
    return count < 2147483648.0f ? static_cast<int>(count) : std::numeric_limits<int>::max();
}

}  // namespace tmx_tileset
}  // namespace

Rect TMXTilesetInfo::getRectForGID(std::uint32_t gid) const
{
    const std::uint32_t index = (gid & kTMXFlippedMask) - firstGid;
    const int columns = tmx_tileset::tilesAlong(imageSize.width, margin, spacing, tileSize.width);
    const float stepX = tileSize.width + float(spacing);
    const float stepY = tileSize.height + float(spacing);
    // Without columns the tiles are laid out in a single row, which keeps the modulo and division
    // below from dividing by zero.
    if (columns == 0) return Rect(float(margin) + float(index) * stepX, float(margin), tileSize.width, tileSize.height);
    const std::uint32_t c = std::uint32_t(columns);
    // Tiles run row by row: with firstGid 1 and 4 columns, gid 6 has index 5, so column 1, row 1.
    return Rect(float(margin) + float(index % c) * stepX, float(margin) + float(index / c) * stepY, tileSize.width,
                tileSize.height);
}

std::uint32_t TMXTilesetInfo::tileCount() const
{
    const int columns = tmx_tileset::tilesAlong(imageSize.width, margin, spacing, tileSize.width);
    const int rows = tmx_tileset::tilesAlong(imageSize.height, margin, spacing, tileSize.height);
    const std::uint64_t count = std::uint64_t(columns) * std::uint64_t(rows);
    return std::uint32_t(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace engine
