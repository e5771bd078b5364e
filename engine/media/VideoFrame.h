#pragma once

#include <cstdint>
#include <vector>

namespace engine::media {

/// One decoded picture of a video: RGBA bytes, rows from the top, and the time it is shown at.
struct VideoFrame {
    /// Seconds from the start of the clip.
    double time = 0.0;
    int width = 0;
    int height = 0;
    /// width × height × 4 bytes; empty for no picture.
    std::vector<std::uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
};

}  // namespace engine::media
