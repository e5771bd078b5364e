#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes PNG images of what was drawn: the bound frame buffer, or RGBA bytes given directly.
class ScreenshotWriter {
public:
    /// Reads the `width` × `height` pixels at the bottom left of the bound frame buffer and
    /// writes them, top row first, as an RGBA PNG file; false (logged) when the size is not
    /// positive, GL reports an error or the file cannot be written.
    static bool saveFrameBuffer(const std::string& path, int width, int height);

    /// Writes `rgba` (`width` × `height` pixels of 4 bytes, top row first) as an RGBA PNG file;
    /// false (logged) when the buffer is too small for the size or the file cannot be written.
    static bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba,
                         int width, int height);
};

}  // namespace engine
