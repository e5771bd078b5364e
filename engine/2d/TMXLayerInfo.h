#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

/// One tile layer of a TMX map as read: its cells hold global tile ids (GIDs) row by row from
/// the top row, each row from the left. `tiles` is empty when the layer's data was missing,
/// could not be decoded, or held fewer ids than cells.
class TMXLayerInfo : public Ref {
public:
    ValueMap properties;
    std::string name;
    Size layerSize;
    std::vector<std::uint32_t> tiles;
    bool visible = true;
    std::uint8_t opacity = 255;
    Vec2 offset;

    /// Width × height in cells (0 for sizes that are not positive or not below 2^31).
    std::size_t cellCount() const;
};

}  // namespace engine
