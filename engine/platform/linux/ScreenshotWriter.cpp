/*
 * Saves pictures as PNG files, either from the bound GL frame buffer or from RGBA bytes.
 * saveFrameBuffer reads the pixels, turns them upside down into the row order PNG wants and passes
 * them to writePng. That one checks the buffer against the size, encodes through libpng into an
 * AtomicFileStream and commits it last, so a failure on the way leaves the target name as it was.
 */
#include "platform/linux/ScreenshotWriter.h"

#include "base/Log.h"
#include "storage/AtomicFileStream.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
namespace screenshot_writer {

// libpng reports errors by longjmp; this frame holds no objects with destructors.
bool encode(std::FILE* file, const std::uint8_t* rgba, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below jumps back to here with a non-zero result, so this branch
    // cleans up both for those and for a missing info struct.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are taken as packed, 4 bytes a pixel with no padding between them.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        png_write_row(png, const_cast<png_bytep>(rgba + stride * static_cast<std::size_t>(row)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace screenshot_writer
}  // namespace

bool ScreenshotWriter::writePng(const std::string& path, const std::vector<std::uint8_t>& rgba,
                                int width, int height)
{
    // The casts come before the multiplication so that large sides do not overflow an int. A 2 x 2
    // picture needs 16 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Screenshot: %d x %d pixels do not fit the %zu bytes given for %s", width, height,
            rgba.size(), path.c_str());
        return false;
    }
    // The picture appears under its name only when whole: a failed write (a full disk) leaves
    // the previous file, and a symbolic link at the name is replaced, not written through.
    AtomicFileStream file(path);
    if (!file.file()) {
        log("Screenshot: cannot write %s", path.c_str());
        return false;
    }
    if (!screenshot_writer::encode(file.file(), rgba.data(), width, height)) {
        log("Screenshot: PNG encoding failed for %s", path.c_str());
        return false;
    }
    if (!file.commit()) {
        log("Screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool ScreenshotWriter::saveFrameBuffer(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("Screenshot: invalid size %d x %d for %s", width, height, path.c_str());
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
    // Empties the queue of errors left by earlier GL calls, which would otherwise be blamed on the
    // read below.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Makes GL pack rows without gaps whatever was set before: with an alignment of 8, rows 3
    // pixels wide would take 16 bytes instead of 12 and run past the buffer. The setting stays in
    // force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log("Screenshot: reading the frame buffer failed (GL error 0x%04X) for %s", error,
            path.c_str());
        return false;
    }
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL delivers the bottom row first and PNG starts at the top: with a height of 800, row 0 is
    // copied from row 799.
    for (int row = 0; row < height; ++row) {
        std::memcpy(topDown.data() + stride * static_cast<std::size_t>(row),
                    bottomUp.data() + stride * static_cast<std::size_t>(height - 1 - row), stride);
    }
    return writePng(path, topDown, width, height);
}

}  // namespace engine
