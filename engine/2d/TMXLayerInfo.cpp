#include "2d/TMXLayerInfo.h"

#include <cmath>

namespace engine {

std::size_t TMXLayerInfo::cellCount() const
{
    const float w = layerSize.width, h = layerSize.height;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return 0;
    return std::size_t(w) * std::size_t(h);
}

}  // namespace engine
