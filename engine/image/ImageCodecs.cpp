/*
 * Decodes PNG, JPEG, TIFF and WebP from memory through their libraries, and encodes PNG and JPEG
 * to files. Each public decoder sets up its library, checks the declared size before allocating
 * the pixels, and gives the caller a malloc'd buffer in DecodedPixels on success; on failure it
 * frees the buffer itself. libpng and libjpeg report errors by longjmp, so the code that can jump
 * sits in helpers with their own setjmp, while the outer functions own the library objects,
 * buffers and files and clean up on both outcomes. The TIFF message handlers are process-wide and
 * installed once.
 */
#include "image/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "base/Log.h"
#include "image/ImageLimits.h"

namespace engine {

namespace {
namespace image_codecs {

// ---------------------------------------------------------------------------------------------
// PNG

struct CodecPngSource {
    const unsigned char* data;
    std::size_t size;
    // Never exceeds size, which keeps the subtraction in pngRead from wrapping.
    std::size_t offset;
};

// Must deliver exactly the length asked for, since libpng has no notion of a short read. With 10
// bytes left, a request for 12 goes to png_error, which jumps away and does not return.
void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<CodecPngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that its error handler does not return. The jump lands in the setjmp of
// pngDecode or pngWrite, whichever is running.
void pngError(png_structp png, png_const_charp message)
{
    log("Image: PNG library error: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The largest ancillary chunk the reader will hold in memory. The chunks the engine reads
// (palette, transparency) are far smaller; without a cap the library allocates whatever length
// a text or calibration chunk declares before noticing the file ends.
constexpr png_alloc_size_t kPngChunkAllocationLimit = 1u << 20;

// Installed before the header is read: every ancillary chunk the engine does not use (text,
// calibration, colour profiles, ...; a negative count names all of them, tRNS excepted) is
// skipped unread, and no chunk may make the library allocate beyond the cap.
void pngChunkPolicy(png_structp png)
{
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, kPngChunkAllocationLimit);
    // A header wider or taller than the limit becomes a library error while it is being read,
    // ahead of the check in pngDecode.
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
}

// Expects the colour type after pngTransforms, when a palette has already become RGB or RGBA.
// Anything else gives NONE, which pngDecode refuses.
PixelFormat pngFormat(int colorType)
{
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return PixelFormat::I8;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return PixelFormat::AI88;
        case PNG_COLOR_TYPE_RGB: return PixelFormat::RGB888;
        case PNG_COLOR_TYPE_RGB_ALPHA: return PixelFormat::RGBA8888;
        default: return PixelFormat::NONE;
    }
}

// Brings every input to 8 bits per channel without a palette, so that pngFormat has four cases to
// map. A palette image with transparency becomes RGBA, and 4-bit grey becomes 8-bit grey. Has to
// run after png_read_info and before any row is read.
void pngTransforms(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    // Makes the png_get calls that follow report the transformed layout; without it the row size
    // and colour type would still describe the file.
    png_read_update_info(png, info);
}

// Scales colour by alpha in place, for four-byte pixels only. Using a + 1 with a shift keeps the
// ends exact: alpha 255 leaves a value unchanged and alpha 0 gives 0, while 200 at alpha 128 gives
// 25800 >> 8 = 100.
void premultiply(unsigned char* pixels, std::int64_t length)
{
    for (std::int64_t i = 0; i + 3 < length; i += 4) {
        const unsigned a = pixels[i + 3];
        for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<unsigned char>((pixels[i + c] * (a + 1)) >> 8);
    }
}

// Decodes into *pixels (malloc'd); the caller frees it on failure. Kept separate so that no
// C++ object lives across the library's longjmp.
bool pngDecode(png_structp png, png_infop info, CodecPngSource* source, unsigned char** pixels,
                    DecodedPixels* out)
{
    // Assigned after setjmp and read after a jump, so the pointer itself has to be volatile or its
    // value would be indeterminate. The pixel pointer lives in the caller's frame and has no such
    // problem.
    png_bytep* volatile rows = nullptr;
    // Library errors from the calls below arrive here. The pixels are left for decodePngPixels to
    // free.
    if (setjmp(png_jmpbuf(png))) {
        std::free(rows);
        return false;
    }
    png_set_read_fn(png, source, pngRead);
    pngChunkPolicy(png);
    png_read_info(png, info);
    pngTransforms(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const PixelFormat format = pngFormat(png_get_color_type(png, info));
    // Taken from the transformed row: 10 pixels in 40 bytes give 4. The width test avoids a
    // division by zero.
    const std::size_t bytesPerPixel = width > 0 ? rowBytes / width : 0;
    // Has to pass before rowBytes * height is used as an allocation size.
    if (format == PixelFormat::NONE || !imageSizeIsAcceptable(width, height, bytesPerPixel)) {
        log("Image: PNG of %ux%u is not supported", unsigned(width), unsigned(height));
        return false;
    }
    *pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!*pixels || !rows) {
        std::free(rows);
        return false;
    }
    // All rows point into one contiguous block, so the result has no gaps between rows.
    for (png_uint_32 i = 0; i < height; ++i) rows[i] = *pixels + rowBytes * i;
    png_read_image(png, rows);
    // Reads the chunks after the pixels up to the end marker, so a file cut off behind its last
    // row fails as well.
    png_read_end(png, nullptr);
    std::free(rows);
    out->length = std::int64_t(rowBytes) * height;
    out->width = int(width);
    out->height = int(height);
    out->format = format;
    // Tells decodePngPixels to premultiply. Grey with alpha is not flagged and keeps straight
    // alpha.
    out->premultipliedAlpha = format == PixelFormat::RGBA8888;
    return true;
}

// ---------------------------------------------------------------------------------------------
// JPEG

struct CodecJpegError {
    // Has to stay the first member: the library hands back a pointer to the manager, and the
    // callbacks cast it to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;  // the data ended before the image did
};

// Replaces the library's default handler, which would end the process. The jump returns to
// jpegDecode or jpegWrite, and their callers destroy the library object.
void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<CodecJpegError*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);  // the library's text is not needed further
    std::longjmp(error->jump, 1);
}

// Warnings are not reported, except that a file that ends early is remembered: the library
// would fill the missing rows with grey and call it a success.
void jpegMessage(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<CodecJpegError*>(info->err);
    // A negative level marks a warning; other levels are trace messages.
    if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF) error->truncated = true;
}

bool jpegDecode(jpeg_decompress_struct* info, CodecJpegError* error, const unsigned char* data,
                     std::int64_t length, unsigned char** pixels, DecodedPixels* out)
{
    // Returns false for any library error. Neither the info object nor the pixels are released
    // here, because decodeJpegPixels does both.
    if (setjmp(error->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(length));
    jpeg_read_header(info, TRUE);
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    // Grey stays at one byte per pixel and everything else is requested as RGB. A colour space the
    // library cannot convert ends in jpegErrorExit.
    info->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Checked before starting: for a progressive file the library sets up buffers for the whole
    // declared image, which for a hostile header means gigabytes and many seconds.
    if (!imageSizeIsAcceptable(info->image_width, info->image_height, grey ? 1 : 3)) {
        log("Image: JPEG of %ux%u is too large", unsigned(info->image_width), unsigned(info->image_height));
        return false;
    }
    jpeg_start_decompress(info);
    const int components = info->output_components;
    // Repeated with the output size, because the buffer below is computed from these values and
    // not from the header's.
    if (!imageSizeIsAcceptable(info->output_width, info->output_height, components)) {
        log("Image: JPEG of %ux%u is too large", unsigned(info->output_width), unsigned(info->output_height));
        return false;
    }
    const std::size_t rowBytes = std::size_t(info->output_width) * components;
    *pixels = static_cast<unsigned char*>(std::malloc(rowBytes * info->output_height));
    if (!*pixels) return false;
    while (info->output_scanline < info->output_height) {
        // output_scanline counts the rows already delivered, so it is also the index of the next
        // one to fill.
        JSAMPROW row = *pixels + rowBytes * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    // Tested after the loop because a shortened file still lets every row be read. Returning here
    // skips jpeg_finish_decompress, which is fine as the caller destroys the object.
    if (error->truncated) return false;
    jpeg_finish_decompress(info);
    out->length = std::int64_t(rowBytes) * info->output_height;
    out->width = int(info->output_width);
    out->height = int(info->output_height);
    out->format = grey ? PixelFormat::I8 : PixelFormat::RGB888;
    out->premultipliedAlpha = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TIFF

struct CodecTiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

// Copies what is left when less than the request remains: at offset 90 of 100, asking for 32
// yields 10. At the end it returns 0 and leaves it to libtiff to treat the short count as an
// error.
tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* source = static_cast<CodecTiffSource*>(handle);
    if (size <= 0 || source->offset >= source->size) return 0;
    const toff_t count = std::min<toff_t>(toff_t(size), source->size - source->offset);
    std::memcpy(buffer, source->data + source->offset, count);
    source->offset += count;
    return tsize_t(count);
}

// The file is opened for reading; the callback exists because TIFFClientOpen takes one.
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<CodecTiffSource*>(handle);
    // Offsets are unsigned; a negative displacement arrives as its two's complement.
    const auto displacement = static_cast<std::int64_t>(offset);
    std::int64_t target = displacement;
    // With 100 bytes, SEEK_END and a displacement of -8 give 92. The arithmetic is signed so that
    // a target before the start shows up as negative.
    if (whence == SEEK_CUR) target = std::int64_t(source->offset) + displacement;
    if (whence == SEEK_END) target = std::int64_t(source->size) + displacement;
    // The position just past the last byte is allowed, anything beyond is not. On failure the old
    // offset stays in place, so offset <= size holds for tiffRead.
    if (target < 0 || toff_t(target) > source->size) return toff_t(-1);
    source->offset = toff_t(target);
    return source->offset;
}

// There is nothing to close, since the bytes belong to the caller of decodeTiffPixels.
int tiffClose(thandle_t) { return 0; }

toff_t tiffSize(thandle_t handle) { return static_cast<CodecTiffSource*>(handle)->size; }

// Returning 0 says that memory mapping is not available, so libtiff goes through tiffRead instead.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// Drops the library's own messages; decodeTiffPixels logs one line when it fails.
void tiffQuiet(const char*, const char*, va_list) {}

void tiffInstallHandlers()
{
    // libtiff keeps these handlers per process and decoding may run on several threads, so the
    // installation happens exactly once.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(tiffQuiet);
        TIFFSetWarningHandler(tiffQuiet);
    });
}

// ---------------------------------------------------------------------------------------------
// Encoders

struct CodecFile {
    // Opening with "wb" empties an existing file. `file` is null when that fails, and the encoders
    // test it before using anything else.
    explicit CodecFile(const std::string& path) : file(std::fopen(path.c_str(), "wb")) {}
    ~CodecFile()
    {
        // Covers returns that come before close(), which resets the pointer so that the file is
        // not closed twice.
        if (file) std::fclose(file);
    }
    // Closes the file; false when any byte written could not reach it (a full disk often says
    // so only when the buffered bytes are flushed here).
    bool close()
    {
        // The error flag has to be read before fclose, after which the stream may no longer be
        // touched.
        const bool written = std::ferror(file) == 0;
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        return written && closed;
    }
    std::FILE* file;
};

bool pngWrite(png_structp png, png_infop info, std::FILE* file, const unsigned char* pixels,
                   int width, int height, int channels, bool dropAlpha)
{
    // Volatile for the same reason as the row table in pngDecode: it is set after setjmp and freed
    // after a jump.
    unsigned char* volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(row);
        return false;
    }
    const bool writeAlpha = channels == 4 && !dropAlpha;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, writeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Scratch row, filled only when alpha is dropped.
    row = static_cast<unsigned char*>(std::malloc(std::size_t(width) * 4));
    if (!row) return false;
    for (int y = 0; y < height; ++y) {
        // The cast makes the whole product size_t, so large pictures do not overflow int.
        const unsigned char* source = pixels + std::size_t(y) * width * channels;
        if (channels == 3 || writeAlpha) {
            png_write_row(png, const_cast<png_bytep>(source));
            continue;
        }
        // Packs four-byte pixels into three: pixel 2 moves from offset 8 to offset 6, leaving its
        // alpha behind.
        for (int x = 0; x < width; ++x) std::memcpy(row + x * 3, source + x * 4, 3);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    std::free(row);
    return true;
}

bool jpegWrite(jpeg_compress_struct* info, CodecJpegError* error, std::FILE* file,
                    const unsigned char* pixels, int width, int height, int channels, unsigned char** row)
{
    // A jump leaves the scratch row allocated. It is stored through the caller's pointer, so
    // encodeJpegFile can free it on every outcome.
    if (setjmp(error->jump)) return false;
    jpeg_create_compress(info);
    jpeg_stdio_dest(info, file);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    // The library is given three components whatever `channels` is, because each row is first
    // copied without its alpha.
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    // Quality 90; TRUE keeps the quantisation tables within the range of baseline JPEG. It adjusts
    // the tables made by jpeg_set_defaults, so it has to follow that call.
    jpeg_set_quality(info, 90, TRUE);
    jpeg_start_compress(info, TRUE);
    *row = static_cast<unsigned char*>(std::malloc(std::size_t(width) * 3));
    if (!*row) return false;
    while (info->next_scanline < info->image_height) {
        const unsigned char* source = pixels + std::size_t(info->next_scanline) * width * channels;
        // The source step is `channels`, so the same loop copies RGB rows unchanged and drops the
        // fourth byte of RGBA.
        for (int x = 0; x < width; ++x) std::memcpy(*row + x * 3, source + x * channels, 3);
        JSAMPROW rowPointer = *row;
        jpeg_write_scanlines(info, &rowPointer, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace image_codecs
}  // namespace

bool decodePngPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out)
{
    // The signature is only looked at. The source starts at offset 0, so libpng reads and checks
    // those 8 bytes again.
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, image_codecs::pngError, image_codecs::pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    image_codecs::CodecPngSource source{data, std::size_t(length), 0};
    unsigned char* pixels = nullptr;
    const bool ok = image_codecs::pngDecode(png, info, &source, &pixels, out);
    // Runs on both outcomes, since pngDecode returns without destroying anything.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        std::free(pixels);
        return false;
    }
    out->data = pixels;
    // Done after the library is finished, on the whole buffer in place.
    if (out->premultipliedAlpha) image_codecs::premultiply(pixels, out->length);
    return true;
}

bool decodeJpegPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out)
{
    if (!data || length <= 0) return false;
    jpeg_decompress_struct info{};
    image_codecs::CodecJpegError error{};
    // Fills the manager with the default callbacks, so the two replacements below have to come
    // after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = image_codecs::jpegErrorExit;
    error.manager.emit_message = image_codecs::jpegMessage;
    unsigned char* pixels = nullptr;
    const bool ok = image_codecs::jpegDecode(&info, &error, data, length, &pixels, out);
    // Releases the library's memory whether decoding finished, was refused or jumped out early.
    jpeg_destroy_decompress(&info);
    if (!ok) {
        log("Image: JPEG decoding failed");
        std::free(pixels);
        return false;
    }
    out->data = pixels;
    return true;
}

bool decodeTiffPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out)
{
    if (!data || length <= 0) return false;
    image_codecs::tiffInstallHandlers();
    // libtiff keeps a pointer to this local object, so it has to outlive the handle; TIFFClose is
    // called before the function returns.
    image_codecs::CodecTiffSource source{data, toff_t(length), 0};
    TIFF* tif = TIFFClientOpen("file.tif", "r", &source, image_codecs::tiffRead, image_codecs::tiffWrite, image_codecs::tiffSeek,
                               image_codecs::tiffClose, image_codecs::tiffSize, image_codecs::tiffMap, image_codecs::tiffUnmap);
    if (!tif) {
        log("Image: TIFF cannot be opened");
        return false;
    }
    // Both stay 0 when the header lacks the tag, so the size check never sees uninitialised
    // values.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // The library reads a strip or tile at a time into a buffer of its own, sized by the header's
    // samples per pixel and bits per sample: a damaged header can make that far larger than the
    // picture.
    const std::uint64_t block = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    bool ok = imageSizeIsAcceptable(width, height, 4) && block > 0 && block <= kMaxImageBytes;
    auto* pixels = ok ? static_cast<std::uint32_t*>(std::malloc(std::size_t(width) * height * 4)) : nullptr;
    // Asks for the top row first, as the other decoders deliver it. A failed size check or
    // allocation leaves pixels null, and the library is then not called.
    ok = pixels && TIFFReadRGBAImageOriented(tif, width, height, pixels, ORIENTATION_TOPLEFT, 0) == 1;
    TIFFClose(tif);
    if (!ok) {
        log("Image: TIFF pixels of %ux%u cannot be read", unsigned(width), unsigned(height));
        std::free(pixels);
        return false;
    }
    // The library packs each pixel as A<<24 | B<<16 | G<<8 | R: on a little-endian machine the
    // bytes are already r, g, b, a.
    out->data = reinterpret_cast<unsigned char*>(pixels);
    out->length = std::int64_t(width) * height * 4;
    out->width = int(width);
    out->height = int(height);
    out->format = PixelFormat::RGBA8888;
    // The RGBA interface of libtiff returns colours already multiplied by alpha, so no pass of
    // premultiply follows.
    out->premultipliedAlpha = true;
    return true;
}

bool decodeWebpPixels(const unsigned char* data, std::int64_t length, DecodedPixels* out)
{
    if (!data || length <= 0) return false;
    WebPBitstreamFeatures features{};
    // Reads just the header, so the size is judged before any pixel is decoded or memory reserved.
    if (WebPGetFeatures(data, std::size_t(length), &features) != VP8_STATUS_OK ||
        !imageSizeIsAcceptable(features.width, features.height, 4)) {
        log("Image: WebP header is not usable");
        return false;
    }
    const std::size_t size = std::size_t(features.width) * features.height * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels) return false;
    // The buffer size is passed along, so the library refuses to write past it. Rows are width * 4
    // bytes with no padding.
    if (!WebPDecodeRGBAInto(data, std::size_t(length), pixels, size, features.width * 4)) {
        log("Image: WebP decoding failed");
        std::free(pixels);
        return false;
    }
    out->data = pixels;
    out->length = std::int64_t(size);
    out->width = features.width;
    out->height = features.height;
    out->format = PixelFormat::RGBA8888;
    // WebP pixels come out with straight alpha and stay that way, so savePng later writes them
    // without dividing.
    out->premultipliedAlpha = false;
    return true;
}

bool encodePngFile(const std::string& path, const unsigned char* pixels, int width, int height,
                   int channels, bool dropAlpha)
{
    image_codecs::CodecFile file(path);
    if (!file.file) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, image_codecs::pngError, image_codecs::pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed png_create_info_struct skips the writing, yet the cleanup and the close below still
    // run.
    bool ok = info && image_codecs::pngWrite(png, info, file.file, pixels, width, height, channels, dropAlpha);
    png_destroy_write_struct(&png, &info);
    // close() stands first so that it runs even after a failed write. Success means that the
    // encoder finished and the file was flushed and closed without error.
    ok = file.close() && ok;
    if (!ok) log("Image: writing PNG \"%s\" failed", path.c_str());
    return ok;
}

bool encodeJpegFile(const std::string& path, const unsigned char* pixels, int width, int height,
                    int channels)
{
    image_codecs::CodecFile file(path);
    if (!file.file) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    jpeg_compress_struct info{};
    image_codecs::CodecJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = image_codecs::jpegErrorExit;
    error.manager.emit_message = image_codecs::jpegMessage;
    unsigned char* row = nullptr;
    bool ok = image_codecs::jpegWrite(&info, &error, file.file, pixels, width, height, channels, &row);
    jpeg_destroy_compress(&info);
    ok = file.close() && ok;
    // Freed here and not in jpegWrite, which a library error can leave at any call; the pointer is
    // still null if the row was never allocated.
    std::free(row);
    if (!ok) log("Image: writing JPEG \"%s\" failed", path.c_str());
    return ok;
}

}  // namespace engine
