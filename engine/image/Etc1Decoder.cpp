/*
 * Turns ETC1 blocks into RGB pixels and reads the big-endian fields of the PKM header that
 * precedes them. etc1DecodeImage walks the picture block by block, has etc1DecodeBlock expand 8
 * bytes into a 48-byte scratch block, then copies the visible part out as RGB888 or RGB565. The
 * functions take no input length, so a caller first validates the header with etc1PkmIsValid and
 * compares its byte count with etc1EncodedSize.
 */
#include "image/Etc1Decoder.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
namespace etc1_decoder {

// Columns follow the 2-bit pixel index: bit 0 picks the larger step and bit 1 the negative sign,
// so index 3 in row 0 gives -8.
constexpr int kEtc1Modifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// The 3-bit field read as two's complement: 4 to 7 stand for -4 to -1.
constexpr int kEtc1Deltas[8] = {0, 1, 2, 3, -4, -3, -2, -1};

struct Etc1BaseColors {
    int first[3];
    int second[3];
};

// Repeats the top bits at the bottom so that the range ends stay exact: 31 becomes 255, 16 becomes
// 132.
int expand5(int c) { return (c << 3) | (c >> 2); }

Etc1BaseColors baseColors(const std::uint8_t* block, bool differential)
{
    Etc1BaseColors colors{};
    for (int c = 0; c < 3; ++c) {
        if (differential) {
            const int base = block[c] >> 3;
            // Byte 0x87 holds base 16 and delta -1, so the second colour is 15, expanded to 123.
            // The mask keeps the sum within five bits.
            const int other = (base + kEtc1Deltas[block[c] & 7]) & 0x1F;
            colors.first[c] = expand5(base);
            colors.second[c] = expand5(other);
        } else {
            // Multiplying by 17 repeats the nibble: 0xF becomes 255.
            colors.first[c] = (block[c] >> 4) * 17;
            colors.second[c] = (block[c] & 0xF) * 17;
        }
    }
    return colors;
}

std::uint16_t to565(const std::uint8_t* rgb)
{
    return static_cast<std::uint16_t>(((rgb[0] & 0xF8) << 8) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

std::uint16_t readBigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace etc1_decoder
}  // namespace

void etc1DecodeBlock(const std::uint8_t* block, std::uint8_t* decoded)
{
    const std::uint8_t control = block[3];
    const bool flip = control & 1;
    const etc1_decoder::Etc1BaseColors colors = etc1_decoder::baseColors(block, (control & 2) != 0);
    const int* tables[2] = {etc1_decoder::kEtc1Modifiers[(control >> 5) & 7], etc1_decoder::kEtc1Modifiers[(control >> 2) & 7]};
    const std::uint32_t indices = (std::uint32_t(block[4]) << 24) | (std::uint32_t(block[5]) << 16) |
                                  (std::uint32_t(block[6]) << 8) | block[7];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool second = flip ? y >= 2 : x >= 2;
            // Index bits run down the columns while pixels go out by rows: x=1, y=2 gives k=6, so
            // the low bit is bit 6 and the high bit is bit 22.
            const int k = y + 4 * x;
            const int index = ((indices >> k) & 1) | (((indices >> (k + 16)) & 1) << 1);
            const int modifier = tables[second][index];
            const int* base = second ? colors.second : colors.first;
            std::uint8_t* out = decoded + (x + 4 * y) * 3;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::clamp(base[c] + modifier, 0, 255));
        }
    }
}

int etc1DecodeImage(const std::uint8_t* encoded, std::uint8_t* decoded, std::uint32_t width,
                    std::uint32_t height, std::uint32_t pixelSize, std::uint32_t stride)
{
    if (pixelSize != 2 && pixelSize != 3) return -1;
    std::uint8_t block[48];
    for (std::uint32_t by = 0; by < height; by += 4) {
        const std::uint32_t rows = std::min<std::uint32_t>(4, height - by);
        for (std::uint32_t bx = 0; bx < width; bx += 4) {
            // At width 6 the second block has two visible columns, yet all 8 of its bytes are
            // consumed.
            const std::uint32_t columns = std::min<std::uint32_t>(4, width - bx);
            etc1DecodeBlock(encoded, block);
            encoded += 8;
            for (std::uint32_t y = 0; y < rows; ++y) {
                std::uint8_t* out = decoded + std::size_t(by + y) * stride + std::size_t(bx) * pixelSize;
                const std::uint8_t* in = block + y * 12;
                for (std::uint32_t x = 0; x < columns; ++x, in += 3, out += pixelSize) {
                    if (pixelSize == 3) {
                        std::memcpy(out, in, 3);
                    } else {
                        const std::uint16_t value = etc1_decoder::to565(in);
                        out[0] = static_cast<std::uint8_t>(value & 0xFF);
                        out[1] = static_cast<std::uint8_t>(value >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

std::uint64_t etc1EncodedSize(std::uint32_t width, std::uint32_t height)
{
    // A 5x5 image takes 2x2 blocks, 32 bytes.
    return std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * 8;
}

bool etc1PkmIsValid(const std::uint8_t* header)
{
    if (std::memcmp(header, "PKM 10", 6) != 0) return false;
    if (etc1_decoder::readBigEndian16(header + 6) != 0) return false;
    const std::uint32_t paddedWidth = etc1_decoder::readBigEndian16(header + 8);
    const std::uint32_t paddedHeight = etc1_decoder::readBigEndian16(header + 10);
    const std::uint32_t width = etc1PkmGetWidth(header);
    const std::uint32_t height = etc1PkmGetHeight(header);
    // The sizes are unsigned, so each >= has to come before its subtraction, which would otherwise
    // wrap.
    return paddedWidth >= width && paddedWidth - width < 4 && paddedHeight >= height &&
           paddedHeight - height < 4;
}

std::uint32_t etc1PkmGetWidth(const std::uint8_t* header) { return etc1_decoder::readBigEndian16(header + 12); }

std::uint32_t etc1PkmGetHeight(const std::uint8_t* header) { return etc1_decoder::readBigEndian16(header + 14); }

}  // namespace engine
