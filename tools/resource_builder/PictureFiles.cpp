/*
 * Converts Cairo surfaces to RGBA bytes and stores them as image files. The extension picks one of
 * two paths: a compressed texture gets a hand-built PVR header followed by premultiplied pixels
 * and is packed into a container, while PNG and JPEG go through the engine's image class with
 * straight alpha. Both paths take their pixels from the same conversion and end in BuildOutputs,
 * which supplies a temporary path to write to.
 */
#include "PictureFiles.h"

#include "BuildError.h"
#include "BuildOutputs.h"

#include "image/Image.h"
#include "storage/ContentKey.h"
#include "storage/ZipUtils.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace resource_builder {
namespace picture_files {

namespace {
namespace files {

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test has to come first, since the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The fields of a version-3 PVR header, written little-endian in this order.
struct PvrHeader {
    std::uint32_t version = 0x03525650;              // "PVR\3"
    std::uint32_t flags = 0x02;                      // premultiplied alpha
    std::uint64_t pixelFormat = 0x0808080861626772;  // 'r','g','b','a', 8 bits each
    std::uint32_t colourSpace = 0;
    std::uint32_t channelType = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t depth = 1;
    std::uint32_t surfaces = 1;
    std::uint32_t faces = 1;
    std::uint32_t mipmaps = 1;
    std::uint32_t metadataSize = 0;
};

void append32(std::vector<unsigned char>& out, std::uint32_t value)
{
    // Shifting gives the low byte first on any host: 0x03525650 becomes 50 56 52 03, which reads
    // "PVR" and then 3.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> pvrFile(cairo_surface_t* surface)
{
    PvrHeader header;
    header.width = std::uint32_t(cairo_image_surface_get_width(surface));
    header.height = std::uint32_t(cairo_image_surface_get_height(surface));
    std::vector<unsigned char> out;
    // Fields are written one by one because the struct may carry padding at its end for its 64-bit
    // member; the file needs exactly 13 words, 52 bytes. The pixel format goes out low half first,
    // which equals one little-endian 64-bit value. Height comes before width.
    for (const std::uint32_t field : {header.version, header.flags,
                                      std::uint32_t(header.pixelFormat), std::uint32_t(header.pixelFormat >> 32),
                                      header.colourSpace, header.channelType, header.height, header.width,
                                      header.depth, header.surfaces, header.faces, header.mipmaps,
                                      header.metadataSize}) {
        append32(out, field);
    }
    const std::vector<unsigned char> pixels = rgbaBytes(surface, true);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

void writeBytes(const std::vector<unsigned char>& bytes, const std::string& path)
{
    BuildOutputs::write(path, [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing before the test flushes the buffer, so an error that shows up only then, such as
        // a full disk, still counts as a failure.
        out.close();
        return static_cast<bool>(out);
    });
}

}  // namespace files
}  // namespace

std::vector<unsigned char> rgbaBytes(cairo_surface_t* surface, bool premultiplied)
{
    // Cairo may hold pending drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> out(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t pixel;
            // Cairo keeps each pixel as a 32-bit word in the host's byte order. Reading it as a
            // word lets the shifts find alpha, red, green and blue on any host, and memcpy avoids
            // aliasing trouble.
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            const unsigned a = pixel >> 24;
            unsigned rgb[3] = {(pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255};
            // Alpha 0 would divide by zero and alpha 255 needs no change. Otherwise the colour is
            // divided by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
            // = 128. The cap covers a channel larger than its alpha.
            if (!premultiplied && a != 0 && a != 255) {
                for (unsigned& c : rgb) c = std::min(255u, (c * 255 + a / 2) / a);
            }
            unsigned char* p = &out[(std::size_t(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(rgb[0]);
            p[1] = static_cast<unsigned char>(rgb[1]);
            p[2] = static_cast<unsigned char>(rgb[2]);
            p[3] = static_cast<unsigned char>(a);
        }
    }
    return out;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "a/b.png" gives "a"; a file directly under "/" gives the empty text, just like a path
    // without a slash.
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

void makeDirectories(const std::string& directory)
{
    BuildOutputs::makeDirectories(directory);
}

void write(cairo_surface_t* surface, const std::string& path)
{
    makeDirectories(directoryOf(path));
    if (files::endsWith(path, ".pvr.ccz")) {
        const std::vector<unsigned char> pvr = files::pvrFile(surface);
        const engine::ContentKey key = engine::ContentKey::configured();
        const std::vector<unsigned char> container = engine::ZipUtils::packCCZBuffer(pvr.data(), pvr.size(), &key);
        // An empty result is the sign that packing failed, so it must not reach the disk as an
        // empty file.
        if (container.empty()) throw OutputError(path + ": the CCZ container cannot be made");
        files::writeBytes(container, path);
        return;
    }
    // The comparison is case-sensitive, so ".PNG" is refused too.
    if (!files::endsWith(path, ".png") && !files::endsWith(path, ".jpg")) {
        throw BuildError(path + ": pictures are written as .png, .jpg or .pvr.ccz");
    }
    // The image class is handed straight alpha here, unlike the texture path above, which keeps
    // Cairo's premultiplied values.
    const std::vector<unsigned char> straight = rgbaBytes(surface, false);
    engine::Image image;
    if (!image.initWithRawData(straight.data(), std::int64_t(straight.size()),
                               cairo_image_surface_get_width(surface),
                               cairo_image_surface_get_height(surface), 8, false)) {
        throw OutputError(path + ": cannot be written");
    }
    BuildOutputs::write(path, [&](const std::string& temporary) { return image.saveToFile(temporary, false); });
}

}  // namespace picture_files
}  // namespace resource_builder
