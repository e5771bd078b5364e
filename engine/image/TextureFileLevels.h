#pragma once

#include <cstdint>

#include "image/PixelFormat.h"

// What the texture-file readers (PVR, DDS, KTX) hand to Image: the levels of one texture and
// who owns their bytes.
namespace engine {

/// The levels of a texture read from a file. Either every level points into one malloc'd
/// buffer (`shared`), or each level is its own malloc'd buffer (levels decoded in software).
/// The receiver takes the buffers over; release() frees whatever is still held.
struct TextureFileLevels {
    /// At most this many levels are recorded.
    static constexpr int kMaxLevels = 16;

    /// One level: its bytes and their length.
    struct Level {
        unsigned char* address = nullptr;
        std::int64_t length = 0;
    };

    unsigned char* shared = nullptr;  // null when each level owns its buffer
    std::int64_t sharedLength = 0;
    Level levels[kMaxLevels];
    int levelCount = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::NONE;
    bool premultipliedAlpha = false;

    /// Records one more level; false when kMaxLevels are already recorded.
    bool add(unsigned char* address, std::int64_t length);
    /// Frees the shared buffer or every level's own buffer and forgets the levels.
    void release();
};

}  // namespace engine
