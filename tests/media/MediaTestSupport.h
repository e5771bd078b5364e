#pragma once

// Shared pieces of the video tests: a temporary directory holding clips made on the spot, and
// the colours they are made of.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>

#include "media/ClipWriter.h"

namespace engine::test {

using Colour = std::array<std::uint8_t, 3>;
inline constexpr Colour kClipRed{255, 0, 0};
inline constexpr Colour kClipGreen{0, 255, 0};
inline constexpr Colour kClipBlue{0, 0, 255};
/// Lossy coding moves a solid colour by a few steps at most.
inline constexpr int kClipColourTolerance = 12;

/// Whether `rgb` (three bytes) is `expected` within the coding tolerance.
inline bool closeTo(const std::uint8_t* rgb, const Colour& expected)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(rgb[c]) - int(expected[std::size_t(c)])) > kClipColourTolerance) return false;
    }
    return true;
}

/// A temporary directory, removed with everything in it at the end of the test.
class ClipDirectory {
public:
    ClipDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/clip-test-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~ClipDirectory()
    {
        if (path.empty()) return;
        ::nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
               16, FTW_DEPTH | FTW_PHYS);
    }
    ClipDirectory(const ClipDirectory&) = delete;
    ClipDirectory& operator=(const ClipDirectory&) = delete;

    /// Writes `bytes` to `name` in the directory and returns its path.
    std::string writeBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path + name, std::ios::binary) << bytes;
        return path + name;
    }

    /// The standard clip: 32 × 32 at 4 pictures a second, red for 1 s, green for 1 s, blue for
    /// 1 s. Returns its path.
    std::string threeColourClip(const std::string& name = "colours.mp4", int width = 32, int height = 32) const
    {
        const std::string file = path + name;
        EXPECT_TRUE(writeSolidColourClip(file, width, height, 4,
                                         {{kClipRed, 4}, {kClipGreen, 4}, {kClipBlue, 4}}));
        return file;
    }

    std::string path;
};

}  // namespace engine::test
