#include "2d/TMXTilesetInfo.h"

#include <cmath>

namespace engine {

namespace {
namespace tmx_tileset {

// Tiles along one axis: (extent - margin + spacing) / (tile + spacing), truncated.
int tilesAlong(float extent, int margin, int spacing, float tile)
{
    const float step = tile + float(spacing);
    if (step <= 0) return 0;
    const float count = (extent - float(margin) + float(spacing)) / step;
    return count > 0 ? static_cast<int>(count) : 0;
}

}  // namespace tmx_tileset
}  // namespace

Rect TMXTilesetInfo::getRectForGID(std::uint32_t gid) const
{
    const std::uint32_t index = (gid & kTMXFlippedMask) - firstGid;
    const int columns = tmx_tileset::tilesAlong(imageSize.width, margin, spacing, tileSize.width);
    const float stepX = tileSize.width + float(spacing);
    const float stepY = tileSize.height + float(spacing);
    if (columns == 0) return Rect(float(margin) + float(index) * stepX, float(margin), tileSize.width, tileSize.height);
    const std::uint32_t c = std::uint32_t(columns);
    return Rect(float(margin) + float(index % c) * stepX, float(margin) + float(index / c) * stepY, tileSize.width,
                tileSize.height);
}

std::uint32_t TMXTilesetInfo::tileCount() const
{
    const int columns = tmx_tileset::tilesAlong(imageSize.width, margin, spacing, tileSize.width);
    const int rows = tmx_tileset::tilesAlong(imageSize.height, margin, spacing, tileSize.height);
    return std::uint32_t(columns) * std::uint32_t(rows);
}

}  // namespace engine
