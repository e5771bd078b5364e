#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"

namespace engine {

/// Global tile id flags: the top three bits of a GID.
constexpr std::uint32_t kTMXTileHorizontalFlag = 0x80000000u;
constexpr std::uint32_t kTMXTileVerticalFlag = 0x40000000u;
constexpr std::uint32_t kTMXTileDiagonalFlag = 0x20000000u;
/// The id part of a GID.
constexpr std::uint32_t kTMXFlippedMask = 0x1FFFFFFFu;

/// One tile set of a TMX map: an image cut into tiles, covering the GIDs from firstGid up.
class TMXTilesetInfo : public Ref {
public:
    std::string name;
    std::uint32_t firstGid = 0;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string sourceImage;
    Size imageSize;  // pixels; set by the layer that loads the image

    /// The pixel rectangle (y down from the image's top) of `gid`'s tile in the image.
    Rect getRectForGID(std::uint32_t gid) const;
    /// Number of tiles the image holds (columns × rows); 0 before the image size is known.
    std::uint32_t tileCount() const;
};

}  // namespace engine
