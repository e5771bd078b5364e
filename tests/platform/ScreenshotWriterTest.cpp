/*
 * Writes PNG files from the frame buffer or from raw RGBA bytes and reads them back with the test
 * reader. The central rule is row order: GL counts rows from the bottom, a PNG from the top, and
 * saveFrameBuffer has to turn one into the other.
 */
#include "platform/linux/ScreenshotWriter.h"
#include "support/GLTestContext.h"
#include "support/PngFileReader.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using engine::ScreenshotWriter;
using engine::test::Rgba;

std::string screenshotTestPath(const char* name)
{
    // The process id keeps test runs that share a temporary directory from overwriting each
    // other's files.
    return ::testing::TempDir() + "screenshot-" + std::to_string(::getpid()) + "-" + name;
}

class ScreenshotWriterTest : public engine::test::GLTestFixture {};

TEST_F(ScreenshotWriterTest, writes_the_frame_buffer_with_its_top_row_first)
{
    ASSERT_TRUE(engine::test::ensureGLContext(16, 8));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The bottom two rows red.
    glEnable(GL_SCISSOR_TEST);
    // glClear respects the scissor box, whose origin is the lower left corner, so only GL rows 0
    // and 1 turn red.
    glScissor(0, 0, 16, 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left enabled, the scissor test would also confine later clears in this context to those two
    // rows.
    glDisable(GL_SCISSOR_TEST);

    const std::string path = screenshotTestPath("frame.png");
    ASSERT_TRUE(ScreenshotWriter::saveFrameBuffer(path, 16, 8));
    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(path, png));
    EXPECT_EQ(png.width, 16);
    EXPECT_EQ(png.height, 8);
    EXPECT_EQ(png.pixel(0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(png.pixel(15, 5), (Rgba{0, 0, 255, 255}));
    // Of 8 rows the bottom two are PNG rows 6 and 7, so row 5 above is the last blue one and row 6
    // the first red one. An unflipped image would have red in rows 0 and 1.
    EXPECT_EQ(png.pixel(0, 6), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(png.pixel(15, 7), (Rgba{255, 0, 0, 255}));
    std::remove(path.c_str());
}

TEST_F(ScreenshotWriterTest, refuses_what_cannot_be_written)
{
    // Eight bytes are two RGBA pixels; the 2 × 2 image below would need sixteen.
    const std::vector<std::uint8_t> twoPixels(8, 0xFF);
    const std::string path = screenshotTestPath("refused.png");
    EXPECT_FALSE(ScreenshotWriter::writePng(path, twoPixels, 2, 2));  // buffer too small
    EXPECT_FALSE(ScreenshotWriter::writePng(path, twoPixels, 0, 1));
    EXPECT_FALSE(ScreenshotWriter::saveFrameBuffer(path, -1, 4));
    // Size and buffer agree in this call, so the missing directory is the only reason to refuse.
    EXPECT_FALSE(ScreenshotWriter::writePng("/nonexistent-directory/x.png", twoPixels, 2, 1));
    // A refused write must not leave an empty or partial file behind.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(ScreenshotWriterTest, writes_rgba_bytes_as_given)
{
    const std::vector<std::uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 128};
    const std::string path = screenshotTestPath("bytes.png");
    ASSERT_TRUE(ScreenshotWriter::writePng(path, pixels, 1, 2));
    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(path, png));
    // The first four bytes become the top row: writePng keeps the row order it is given. The
    // colour stored beside alpha 128 also comes back unscaled.
    EXPECT_EQ(png.pixel(0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(png.pixel(0, 1), (Rgba{40, 50, 60, 128}));
    std::remove(path.c_str());
}

}  // namespace
