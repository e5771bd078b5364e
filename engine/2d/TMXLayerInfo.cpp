#include "2d/TMXLayerInfo.h"

#include <cmath>

namespace engine {

std::size_t TMXLayerInfo::cellCount() const
{
    const float w = layerSize.width, h = layerSize.height;
    // Beyond 2^31 cells per side nothing fits anyway; treat it as no cells.
    if (!(w > 0) || !(h > 0) || !(w < 2147483648.0f) || !(h < 2147483648.0f)) return 0;
    return std::size_t(w) * std::size_t(h);
}

}  // namespace engine
