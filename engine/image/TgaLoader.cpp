/*
 * Turns a TGA file in memory into a TGAImage with its own pixel buffer. tgaLoadBuffer reads the
 * header, refuses types, depths and sizes it does not handle, checks that the data could hold the
 * pixels, and only then allocates; the plain or run-length routine fills the buffer, and a
 * top-first image is flipped. Apart from a null buffer or a failed record allocation, failures
 * come back as a record with an error status, so callers must check it and still destroy the
 * record.
 */
#include "image/TgaLoader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "image/ImageLimits.h"

namespace engine {

namespace {
namespace tga_loader {

constexpr std::uint64_t kTgaHeaderSize = 18;

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint64_t tgaPixelBytes(const TGAImage* info)
{
    // The sizes must already be known to be positive; a negative one would convert to a huge
    // unsigned value.
    return std::uint64_t(info->width) * std::uint64_t(info->height) * (info->pixelDepth / 8);
}

// Whether the bytes after the header could hold the declared pixels: all of them when stored
// plainly, at least one packet of 128 pixels per (1 + pixel size) bytes when run-length encoded.
bool dataCanHoldPixels(std::uint64_t length, const TGAImage* info)
{
    if (length < info->dataOffset) return false;
    const std::uint64_t available = length - info->dataOffset;
    if (info->type != 10) return available >= tgaPixelBytes(info);
    const std::uint64_t pixels = std::uint64_t(info->width) * std::uint64_t(info->height);
    // 300 pixels need at least 3 packets, so 12 bytes at 24 bits. This is only a lower bound, and
    // the decoder still checks each read.
    const std::uint64_t packets = (pixels + 127) / 128;
    return available >= packets * (1 + info->pixelDepth / 8);
}

void swapRedBlue(std::uint8_t* pixel, int bytesPerPixel)
{
    if (bytesPerPixel >= 3) std::swap(pixel[0], pixel[2]);
}

}  // namespace tga_loader
}  // namespace

bool tgaLoadHeader(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info)
{
    if (length < tga_loader::kTgaHeaderSize) {
        info->status = TGA_ERROR_MEMORY;
        return false;
    }
    const std::uint8_t idLength = buffer[0];
    const std::uint8_t colorMapType = buffer[1];
    info->type = buffer[2];
    const std::uint32_t colorMapLength = tga_loader::read16(buffer + 5);
    const std::uint32_t colorMapEntryBits = buffer[7];
    // Sizes above 32767 turn negative here and are refused below.
    info->width = static_cast<std::int16_t>(tga_loader::read16(buffer + 12));
    info->height = static_cast<std::int16_t>(tga_loader::read16(buffer + 14));
    info->pixelDepth = buffer[16];
    info->flipped = (buffer[17] & 0x20) != 0;
    // Entry bits round up to whole bytes, so 15-bit entries take 2. The largest product, 65535 *
    // 32, fits in 32 bits.
    const std::uint32_t colorMapBytes = colorMapType ? colorMapLength * ((colorMapEntryBits + 7) / 8) : 0;
    info->dataOffset = std::uint32_t(tga_loader::kTgaHeaderSize) + idLength + colorMapBytes;
    if (info->width <= 0 || info->height <= 0) {
        info->status = TGA_ERROR_MEMORY;
        return false;
    }
    return true;
}

bool tgaLoadImageData(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info)
{
    const std::uint64_t size = tga_loader::tgaPixelBytes(info);
    // The first test keeps the unsigned subtraction from wrapping when the offset lies beyond the
    // data.
    if (length < info->dataOffset || length - info->dataOffset < size) {
        info->status = TGA_ERROR_READING_FILE;
        return false;
    }
    std::memcpy(info->imageData, buffer + info->dataOffset, size);
    const int bytesPerPixel = info->pixelDepth / 8;
    if (bytesPerPixel >= 3) {
        for (std::uint64_t i = 0; i < size; i += bytesPerPixel) tga_loader::swapRedBlue(info->imageData + i, bytesPerPixel);
    }
    return true;
}

// `pending` counts the pixels left in the current packet. A repeat packet reads one value and
// copies it, a raw packet reads one per pixel: 0x83 is four copies of one value, 0x03 four
// separate values. Packets may run across row ends.
bool tgaLoadRLEImageData(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info)
{
    const int bytesPerPixel = info->pixelDepth / 8;
    const std::uint64_t pixels = std::uint64_t(info->width) * std::uint64_t(info->height);
    std::uint64_t position = info->dataOffset;
    std::uint8_t value[4] = {};
    int pending = 0;
    bool repeating = false;
    for (std::uint64_t i = 0; i < pixels; ++i) {
        // Must be evaluated before `pending` is refilled; afterwards a new repeat packet would
        // look as if its value had already been read.
        const bool needValue = pending == 0 || !repeating;
        if (pending == 0) {
            if (position >= length) break;
            const std::uint8_t packet = buffer[position++];
            repeating = (packet & 0x80) != 0;
            pending = (packet & 0x7F) + 1;
        }
        if (needValue) {
            if (length - std::min(length, position) < std::uint64_t(bytesPerPixel)) break;
            std::memcpy(value, buffer + position, bytesPerPixel);
            position += bytesPerPixel;
            tga_loader::swapRedBlue(value, bytesPerPixel);
        }
        std::memcpy(info->imageData + i * bytesPerPixel, value, bytesPerPixel);
        --pending;
        // Returning here ignores whatever the last packet still has pending.
        if (i + 1 == pixels) return true;
    }
    info->status = TGA_ERROR_READING_FILE;
    return false;
}

void tgaFlipImage(TGAImage* info)
{
    const std::size_t rowBytes = std::size_t(info->width) * (info->pixelDepth / 8);
    std::vector<std::uint8_t> row;
    try {
        row.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    // Each step swaps two rows, so half the height is enough; the middle row of an odd height
    // stays put.
    for (int y = 0; y < info->height / 2; ++y) {
        std::uint8_t* top = info->imageData + std::size_t(y) * rowBytes;
        std::uint8_t* bottom = info->imageData + std::size_t(info->height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    info->flipped = false;
}

TGAImage* tgaLoadBuffer(const std::uint8_t* buffer, std::int64_t length)
{
    if (!buffer) return nullptr;
    TGAImage* info = new (std::nothrow) TGAImage();
    if (!info) return nullptr;
    // A negative length counts as empty and then fails the header check.
    const std::uint64_t size = length > 0 ? std::uint64_t(length) : 0;
    if (!tgaLoadHeader(buffer, size, info)) return info;
    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return info;
    }
    if (info->pixelDepth != 8 && info->pixelDepth != 16 && info->pixelDepth != 24 && info->pixelDepth != 32) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return info;
    }
    if (!imageSizeIsAcceptable(info->width, info->height, info->pixelDepth / 8)) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    // Tested before malloc, so a file too short for its declared size costs no pixel allocation.
    if (!tga_loader::dataCanHoldPixels(size, info)) {
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    const std::uint64_t pixelBytes = tga_loader::tgaPixelBytes(info);
    info->imageData = static_cast<std::uint8_t*>(std::malloc(pixelBytes));
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    const bool loaded = info->type == 10 ? tgaLoadRLEImageData(buffer, size, info)
                                         : tgaLoadImageData(buffer, size, info);
    // A partly filled buffer stays in the record until tgaDestroy frees it.
    if (!loaded) return info;
    // Set before the flip, which replaces it with TGA_ERROR_MEMORY if its row buffer cannot be
    // allocated.
    info->status = TGA_OK;
    // Rows come out bottom first, the order most files store them in; a file that stores them
    // top first (descriptor bit 0x20) is flipped.
    if (info->flipped) tgaFlipImage(info);
    return info;
}

// The pixels came from malloc and the record from new, so each needs its own release; free ignores
// the null left by a caller that took the pixels.
void tgaDestroy(TGAImage* info)
{
    if (!info) return;
    std::free(info->imageData);
    delete info;
}

}  // namespace engine
