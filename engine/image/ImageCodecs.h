#pragma once

#include <cstdint>
#include <string>

#include "image/PixelFormat.h"

// The library-backed codecs behind Image: PNG (libpng), JPEG (libjpeg), TIFF (libtiff) and WebP
// (libwebp), decoding from memory and encoding to files. Each decoder reports a library error as
// false (logged once), releases what it allocated, and refuses sizes beyond the image limits.
namespace engine {

/// Pixels produced by a decoder: a malloc'd buffer the receiver frees.
struct DecodedPixels {
    unsigned char* data = nullptr;
    std::int64_t length = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::NONE;
    bool premultipliedAlpha = false;
};

/// PNG of any colour type to I8, AI88, RGB888 or premultiplied RGBA8888.
bool decodePngPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out);
/// Baseline or progressive JPEG to I8 (grey) or RGB888; a file that ends before its last row
/// fails instead of coming back padded with grey.
bool decodeJpegPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out);
/// TIFF to RGBA8888 (top-left origin); false when the pixels cannot be read.
bool decodeTiffPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out);
/// WebP to non-premultiplied RGBA8888.
bool decodeWebpPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out);

/// Writes RGBA8888 (channels 4) or RGB888 (channels 3) rows as a PNG file; with `dropAlpha`
/// a 4-channel image is written as RGB. False (logged) on failure.
bool encodePngFile(const std::string& path, const unsigned char* pixels, int width, int height,
                   int channels, bool dropAlpha);
/// Writes RGBA8888 or RGB888 rows as a JPEG file of quality 90 (alpha dropped).
bool encodeJpegFile(const std::string& path, const unsigned char* pixels, int width, int height,
                    int channels);

}  // namespace engine
