#pragma once

// Video clips for the tests, encoded on the spot with FFmpeg's libraries: runs of solid colour,
// so a pixel read back tells which part of the clip is showing.
//
//   writeSolidColourClip(path, 32, 32, 4, {{kRed, 4}, {kGreen, 4}, {kBlue, 4}});
//   // red from 0 s, green from 1 s, blue from 2 s; 3 s long

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

/// `frames` pictures of one colour (red, green, blue bytes).
struct ClipSegment {
    std::array<std::uint8_t, 3> colour;
    int frames = 0;
};

/// Writes an MPEG-4 clip (every picture a key frame) of `width` × `height` at `framesPerSecond`,
/// the segments one after the other; the container follows the file name's extension. False
/// (with a message on stderr) when FFmpeg refuses.
bool writeSolidColourClip(const std::string& path, int width, int height, int framesPerSecond,
                          const std::vector<ClipSegment>& segments);

}  // namespace engine::test
