#pragma once

#include <cstdint>

namespace engine {

/// How the design resolution is mapped onto the frame (the surface in pixels).
enum class ResolutionPolicy : std::int32_t {
    /// Each axis scaled on its own; the picture may stretch.
    EXACT_FIT = 0,
    /// Both axes take the larger scale; the design area overflows the frame on one axis.
    NO_BORDER = 1,
    /// Both axes take the smaller scale; bars on one axis.
    SHOW_ALL = 2,
    /// The height fits; the design width is recomputed from the frame's aspect ratio.
    FIXED_HEIGHT = 3,
    /// The width fits; the design height is recomputed from the frame's aspect ratio.
    FIXED_WIDTH = 4,
    /// No policy set yet: no adjustment.
    UNKNOWN = 5,
};

}  // namespace engine
