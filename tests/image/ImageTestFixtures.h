#pragma once

// Builders for the image files the image, texture and cache tests read: every fixture is made
// here from a few pixels, through the same libraries the engine decodes with (PNG, JPEG, TIFF,
// WebP) or by writing the container headers byte by byte (PVR, PKM, DDS, KTX, TGA, gzip, CCZ).

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

namespace engine::test::fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void appendLE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

inline void appendBE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

inline void appendBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// ---------------------------------------------------------------------------------------------
// Library formats

/// A PNG of `colorType` and `bitDepth`; `rows` holds the packed rows as PNG stores them.
/// `palette` (RGB triples) and `transparency` are written when not empty; `interlaced` stores
/// the rows in seven passes.
inline Bytes makePng(int width, int height, int colorType, int bitDepth, const Bytes& rows,
                     const Bytes& palette = {}, const Bytes& transparency = {}, bool interlaced = false)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        std::vector<png_color> colors;
        for (std::size_t i = 0; i + 2 < palette.size(); i += 3) colors.push_back({palette[i], palette[i + 1], palette[i + 2]});
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
    }
    if (!transparency.empty()) {
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    }
    png_write_info(png, info);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    const std::size_t rowBytes = rows.size() / height;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + rowBytes * y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// An 8-bit RGBA PNG of the given pixels.
inline Bytes makeRgbaPng(int width, int height, const Bytes& rgba)
{
    return makePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
}

/// A JPEG of `components` (1 grey, 3 RGB) pixels at quality 100.
inline Bytes makeJpeg(int width, int height, int components, const Bytes& pixels, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + std::size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

/// A TIFF of 8-bit RGBA pixels (unassociated alpha), written through a temporary file.
inline Bytes makeTiff(int width, int height, const Bytes& rgba)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("fixture-" + std::to_string(::getpid()) + ".tif")).string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tif, const_cast<std::uint8_t*>(rgba.data() + std::size_t(y) * width * 4), y, 0);
    }
    TIFFClose(tif);
    std::ifstream file(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

/// A lossless WebP of RGBA pixels.
inline Bytes makeWebp(int width, int height, const Bytes& rgba)
{
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Containers

/// `data` deflated inside a gzip header.
inline Bytes gzipWrap(const Bytes& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/// `data` in a plain CCZ container (zlib, version 2).
inline Bytes cczWrap(const Bytes& data)
{
    Bytes out = {'C', 'C', 'Z', '!'};
    appendBE(out, 0, 2);
    appendBE(out, 2, 2);
    appendBE(out, 0, 4);
    appendBE(out, data.size(), 4);
    uLongf size = compressBound(uLong(data.size()));
    Bytes stream(size);
    compress2(stream.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION);
    stream.resize(size);
    appendBytes(out, stream);
    return out;
}

/// A PVR version 2 file: 52-byte header and `payload` (declared length `declared`, or the
/// payload's size when negative).
inline Bytes makePvrV2(int width, int height, std::uint32_t pixelType, const Bytes& payload,
                       std::int64_t declared = -1)
{
    Bytes out;
    appendLE(out, 52, 4);
    appendLE(out, std::uint32_t(height), 4);
    appendLE(out, std::uint32_t(width), 4);
    appendLE(out, 0, 4);
    appendLE(out, pixelType, 4);
    appendLE(out, declared < 0 ? payload.size() : std::uint64_t(declared), 4);
    for (int i = 0; i < 5; ++i) appendLE(out, 0, 4);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    appendLE(out, 1, 4);
    appendBytes(out, payload);
    return out;
}

/// A PVR version 3 file.
inline Bytes makePvrV3(int width, int height, std::uint64_t pixelFormat, std::uint32_t flags, int mipmaps,
                       const Bytes& payload, std::uint32_t metadataLength = 0)
{
    Bytes out = {'P', 'V', 'R', 3};
    appendLE(out, flags, 4);
    appendLE(out, pixelFormat, 8);
    appendLE(out, 0, 4);
    appendLE(out, 0, 4);
    appendLE(out, std::uint32_t(height), 4);
    appendLE(out, std::uint32_t(width), 4);
    appendLE(out, 1, 4);
    appendLE(out, 1, 4);
    appendLE(out, 1, 4);
    appendLE(out, std::uint32_t(mipmaps), 4);
    appendLE(out, metadataLength, 4);
    out.resize(out.size() + std::min<std::size_t>(metadataLength, 64), 0);
    appendBytes(out, payload);
    return out;
}

/// A PKM (ETC1) file; the padded sizes are the sizes rounded up to 4 plus `extraPad`.
inline Bytes makePkm(int width, int height, const Bytes& blocks, int extraPad = 0)
{
    Bytes out = {'P', 'K', 'M', ' ', '1', '0'};
    appendBE(out, 0, 2);
    appendBE(out, std::uint32_t((width + 3) / 4 * 4 + extraPad), 2);
    appendBE(out, std::uint32_t((height + 3) / 4 * 4), 2);
    appendBE(out, std::uint32_t(width), 2);
    appendBE(out, std::uint32_t(height), 2);
    appendBytes(out, blocks);
    return out;
}

/// A DDS file with `fourCC` and `mipmaps`, followed by `payload`.
inline Bytes makeDds(int width, int height, const char* fourCC, int mipmaps, const Bytes& payload)
{
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    auto put = [&out](int offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[offset + i] = std::uint8_t(v >> (8 * i));
    };
    put(4, 124);
    put(12, std::uint32_t(height));
    put(16, std::uint32_t(width));
    put(28, std::uint32_t(mipmaps));
    std::memcpy(out.data() + 84, fourCC, 4);
    appendBytes(out, payload);
    return out;
}

/// A KTX file of ATC levels (each written with its 32-bit size prefix).
inline Bytes makeKtx(std::uint32_t internalFormat, int width, int height, const std::vector<Bytes>& levels,
                     std::uint32_t keyValueLength = 0)
{
    Bytes out = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    appendLE(out, 0x04030201, 4);
    appendLE(out, 0, 4);                       // type
    appendLE(out, 1, 4);                       // type size
    appendLE(out, 0, 4);                       // format
    appendLE(out, internalFormat, 4);          // offset 28
    appendLE(out, 0, 4);                       // base internal format
    appendLE(out, std::uint32_t(width), 4);    // offset 36
    appendLE(out, std::uint32_t(height), 4);   // offset 40
    appendLE(out, 0, 4);                       // depth
    appendLE(out, 0, 4);                       // array elements
    appendLE(out, 1, 4);                       // faces
    appendLE(out, std::uint32_t(levels.size()), 4);  // offset 56
    appendLE(out, keyValueLength, 4);          // offset 60
    out.resize(out.size() + keyValueLength, 0);
    for (const Bytes& level : levels) {
        appendLE(out, level.size(), 4);
        appendBytes(out, level);
    }
    return out;
}

/// A TGA file with an optional image-identification field and colour map before the pixels.
inline Bytes makeTga(std::uint8_t type, int width, int height, std::uint8_t depth, const Bytes& pixels,
                     std::uint8_t descriptor = 0, const Bytes& idField = {}, int colorMapEntries = 0)
{
    Bytes out;
    out.push_back(std::uint8_t(idField.size()));
    out.push_back(colorMapEntries > 0 ? 1 : 0);
    out.push_back(type);
    appendLE(out, 0, 2);
    appendLE(out, std::uint32_t(colorMapEntries), 2);
    out.push_back(colorMapEntries > 0 ? 24 : 0);
    appendLE(out, 0, 2);
    appendLE(out, 0, 2);
    appendLE(out, std::uint32_t(width), 2);
    appendLE(out, std::uint32_t(height), 2);
    out.push_back(depth);
    out.push_back(descriptor);
    appendBytes(out, idField);
    out.resize(out.size() + std::size_t(colorMapEntries) * 3, 0x7F);
    appendBytes(out, pixels);
    return out;
}

/// A 565 colour from 8-bit channels.
constexpr std::uint16_t rgb565(int r, int g, int b)
{
    return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

/// An S3TC/ATC colour block: c0, c1 and 16 two-bit indices (all `index`).
inline Bytes colorBlock(std::uint16_t c0, std::uint16_t c1, int index)
{
    Bytes out;
    appendLE(out, c0, 2);
    appendLE(out, c1, 2);
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) indices |= std::uint32_t(index) << (2 * i);
    appendLE(out, indices, 4);
    return out;
}

/// Writes `bytes` to `path`.
inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// A directory under the system temporary directory, removed with its contents at the end.
class FixtureDirectory {
public:
    explicit FixtureDirectory(const std::string& name)
        : _path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~FixtureDirectory() { std::filesystem::remove_all(_path); }
    std::string path() const { return _path.string(); }
    std::string file(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace engine::test::fixtures
