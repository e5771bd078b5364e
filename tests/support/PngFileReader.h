#pragma once

// Reads a PNG file back as RGBA bytes, for tests that check what was written to disk.
//
//   engine::test::PngPixels png;
//   ASSERT_TRUE(engine::test::readPngFile(path, png));
//   EXPECT_EQ(png.pixel(0, 0), (engine::test::Rgba{255, 0, 0, 255}));   // top-left pixel

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace test {

/// A decoded image: RGBA bytes, top row first.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// The pixel at column x, row y counted from the top.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;
};

/// Decodes the PNG file at `path` into `out` as 8-bit RGBA; false when it cannot be read.
bool readPngFile(const std::string& path, PngPixels& out);

}  // namespace test
}  // namespace engine
