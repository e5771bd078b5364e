#pragma once

#include <cstdint>

// The TGA loader: uncompressed true-colour (type 2), uncompressed grey (type 3) and run-length
// encoded true-colour (type 10) images. Stateless; any thread.
namespace engine {

/// Load status of a TGA image.
enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

/// A parsed TGA image. The pixel buffer (malloc'd) belongs to the record until a caller takes
/// it over (sets imageData to null); tgaDestroy frees whatever is left.
struct TGAImage {
    int status = TGA_OK;
    std::uint8_t type = 0;
    std::uint8_t pixelDepth = 0;   // bits per pixel
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t* imageData = nullptr;
    bool flipped = false;          // rows are stored top first
    std::uint32_t dataOffset = 0;  // where the pixels start: after the header, ID field and colour map
};

/// Reads the header fields into `info`; false (status TGA_ERROR_MEMORY) when the buffer is too
/// short for them or the sizes are not positive.
bool tgaLoadHeader(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info);

/// Copies uncompressed pixels (swapping blue and red for 24 and 32 bits); false (status
/// TGA_ERROR_READING_FILE) when the buffer is shorter than the pixels it declares.
bool tgaLoadImageData(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info);

/// Decodes run-length encoded pixels; false (status TGA_ERROR_READING_FILE) when the data ends
/// before every pixel is written.
bool tgaLoadRLEImageData(const std::uint8_t* buffer, std::uint64_t length, TGAImage* info);

/// Reverses the row order and clears the flipped flag.
void tgaFlipImage(TGAImage* info);

/// Parses a whole TGA file. Returns a new record (release with tgaDestroy) whose status says
/// whether it succeeded; null when `buffer` is null. Pixel depths other than 8, 16, 24 and 32
/// bits are refused (TGA_ERROR_COMPRESSED_FILE).
TGAImage* tgaLoadBuffer(const std::uint8_t* buffer, std::int64_t length);

/// Frees the record and any pixel buffer it still owns.
void tgaDestroy(TGAImage* info);

}  // namespace engine
