/*
 * Expands 4x4-block textures to RGBA8888. The public decoders differ only in the palette function
 * they hand to decodeImage, which walks the blocks, has decode turn each into 16 pixels, and
 * copies the part that lies inside the image. decode builds a four-entry palette from two packed
 * colours, looks the pixels up by two-bit index, then lets the alpha word, if the variant has one,
 * replace the alpha bytes.
 */
#include "image/BlockTextureDecoders.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {
namespace block_texture_decoders {

using BlockRgba = std::array<std::uint8_t, 4>;   // r, g, b, a
using BlockPixels = std::array<BlockRgba, 16>;   // a 4x4 block, row by row

enum class BlockAlphaKind { None, Explicit, Interpolated };

std::uint16_t read16(const std::uint8_t* p)
{
    // Building the value from single bytes keeps it little-endian on any host and needs no
    // alignment of the input.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t read64(const std::uint8_t* p)
{
    return std::uint64_t(read32(p)) | (std::uint64_t(read32(p + 4)) << 32);
}

// (2*a + b) / 3 per colour channel, as the multiply-by-21, shift-by-6 approximation.
BlockRgba twoThirds(const BlockRgba& a, const BlockRgba& b, std::uint8_t alpha)
{
    BlockRgba out{};
    // The shift makes results slightly low: for 248 and 0 it gives 496 * 21 >> 6 = 162, where
    // exact division gives 165.
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(((2 * a[c] + b[c]) * 21) >> 6);
    out[3] = alpha;
    return out;
}

BlockRgba from565(std::uint16_t c, std::uint8_t alpha)
{
    const int r = (c >> 11) & 0x1F;
    const int g = (c >> 5) & 0x3F;
    const int b = c & 0x1F;
    // Green repeats its top bits in the low ones, so 63 becomes 252 | 3 = 255; red and blue are
    // only shifted, so their maximum 31 becomes 248.
    return {static_cast<std::uint8_t>(r << 3), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>(b << 3), alpha};
}

std::array<BlockRgba, 4> s3tcPalette(std::uint16_t c0, std::uint16_t c1, bool hasAlphaWord)
{
    // With an alpha word the zero is a placeholder that decode overwrites afterwards; without one
    // the colours must be opaque here.
    const std::uint8_t baseAlpha = hasAlphaWord ? 0 : 255;
    const BlockRgba a = from565(c0, baseAlpha);
    const BlockRgba b = from565(c1, baseAlpha);
    // The order of the two packed colours is itself a mode bit: c0 > c1 gives four opaque colours,
    // otherwise index 2 is the average and index 3 is transparent black. Blocks with an alpha word
    // use four colours whatever the order.
    if (c0 > c1 || hasAlphaWord) {
        return {a, b, twoThirds(a, b, baseAlpha), twoThirds(b, a, baseAlpha)};
    }
    BlockRgba half{};
    for (int c = 0; c < 3; ++c) half[c] = static_cast<std::uint8_t>((a[c] + b[c]) / 2);
    half[3] = baseAlpha;
    return {a, b, half, BlockRgba{0, 0, 0, 0}};
}

BlockRgba atcColor0(std::uint16_t c, std::uint8_t alpha)
{
    const int g = (c >> 4) & 0x3F;
    return {static_cast<std::uint8_t>((c & 0x1F) << 3), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>(((c >> 10) & 0x1F) << 3), alpha};
}

BlockRgba atcColor1(std::uint16_t c, std::uint8_t alpha)
{
    const int g = (c >> 5) & 0x3F;
    return {static_cast<std::uint8_t>((c & 0x1F) << 3), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>(((c >> 11) & 0x1F) << 3), alpha};
}

// c0 - c1/4 on the packed words: the first and third bytes together, the second alone.
BlockRgba atcDarkened(const BlockRgba& a, const BlockRgba& b, std::uint8_t alpha)
{
    const std::uint32_t rbA = a[0] | (std::uint32_t(a[2]) << 16);
    const std::uint32_t rbB = b[0] | (std::uint32_t(b[2]) << 16);
    const std::uint32_t rb = (rbA - (rbB >> 2)) & 0xFF00FEu;
    const std::uint32_t g = ((std::uint32_t(a[1]) << 8) - ((std::uint32_t(b[1]) << 8) >> 2)) & 0xFF00u;
    return {static_cast<std::uint8_t>(rb & 0xFF), static_cast<std::uint8_t>(g >> 8),
            static_cast<std::uint8_t>((rb >> 16) & 0xFF), alpha};
}

std::array<BlockRgba, 4> atcPalette(std::uint16_t c0, std::uint16_t c1, bool hasAlphaWord)
{
    const std::uint8_t baseAlpha = hasAlphaWord ? 0 : 255;
    const BlockRgba a = atcColor0(c0, baseAlpha);
    const BlockRgba b = atcColor1(c1, baseAlpha);
    if (c0 & 0x8000) {
        return {BlockRgba{0, 0, 0, 0}, atcDarkened(a, b, baseAlpha), a, b};
    }
    // The blends sit between the end colours at indices 1 and 2, while s3tcPalette puts them at 2
    // and 3, so the two palettes are not interchangeable.
    return {a, twoThirds(a, b, baseAlpha), twoThirds(b, a, baseAlpha), b};
}

void applyExplicitAlpha(std::uint64_t word, BlockPixels& pixels)
{
    // Multiplying by 17 spreads four bits over the full byte range: 0 stays 0, 8 becomes 136 and
    // 15 becomes 255. Pixel 0 uses the lowest four bits.
    for (int i = 0; i < 16; ++i) pixels[i][3] = static_cast<std::uint8_t>(((word >> (4 * i)) & 0xF) * 17);
}

void applyInterpolatedAlpha(std::uint64_t word, BlockPixels& pixels)
{
    const int a0 = static_cast<int>(word & 0xFF);
    const int a1 = static_cast<int>((word >> 8) & 0xFF);
    std::array<int, 8> alphas{a0, a1};
    if (a0 >= a1) {
        // Fills slots 2 to 7 with six steps from a0 towards a1; for 255 and 0 slot 2 is 6 * 255 /
        // 7 = 218 and slot 7 is 36.
        for (int i = 1; i <= 6; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Only four steps are blended here, leaving the last two slots for fully transparent and
        // fully opaque; for 0 and 255 the steps are 51, 102, 153 and 204.
        for (int i = 1; i <= 4; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    for (int i = 0; i < 16; ++i) {
        // The 16 three-bit indices follow the two end values, so pixel 0 starts at bit 16 and
        // pixel 15 uses the top bits, 61 to 63.
        pixels[i][3] = static_cast<std::uint8_t>(alphas[(word >> (16 + 3 * i)) & 7]);
    }
}

using BlockPaletteFn = std::array<BlockRgba, 4> (*)(std::uint16_t, std::uint16_t, bool);

// Decodes one block: optional alpha word, two colours, 16 two-bit indices.
BlockPixels decode(const std::uint8_t* block, BlockAlphaKind alphaKind, BlockPaletteFn palette)
{
    const bool hasAlphaWord = alphaKind != BlockAlphaKind::None;
    const std::uint8_t* colorPart = hasAlphaWord ? block + 8 : block;
    const auto colors = palette(read16(colorPart), read16(colorPart + 2), hasAlphaWord);
    const std::uint32_t indices = read32(colorPart + 4);
    BlockPixels pixels{};
    for (int i = 0; i < 16; ++i) pixels[i] = colors[(indices >> (2 * i)) & 3];
    // Alpha has to come after the colour lookup, which assigns whole pixels and would wipe it out.
    if (alphaKind == BlockAlphaKind::Explicit) applyExplicitAlpha(read64(block), pixels);
    if (alphaKind == BlockAlphaKind::Interpolated) applyInterpolatedAlpha(read64(block), pixels);
    return pixels;
}

// Walks the blocks row by row and copies each block's pixels into the clipped 4x4 area.
void decodeImage(const std::uint8_t* encoded, std::uint8_t* decoded, int width, int height,
                      BlockAlphaKind alphaKind, BlockPaletteFn palette)
{
    if (width <= 0 || height <= 0) return;
    const int blockBytes = alphaKind == BlockAlphaKind::None ? 8 : 16;
    // Rounding up counts partial blocks: a width of 5 needs two blocks across.
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const BlockPixels pixels = decode(encoded, alphaKind, palette);
            // The input moves on by a full block even when the pixels are clipped, because edge
            // blocks are stored whole.
            encoded += blockBytes;
            // At width 5 the second block has min(4, 5 - 4) = 1 column; copying four would spill
            // into the next row or past the buffer.
            const int columns = std::min(4, width - 4 * bx);
            const int rows = std::min(4, height - 4 * by);
            for (int py = 0; py < rows; ++py) {
                // Converting to size_t before multiplying by the width keeps large offsets from
                // overflowing int.
                std::uint8_t* row = decoded + ((std::size_t(4 * by + py) * width) + 4 * bx) * 4;
                std::memcpy(row, pixels[py * 4].data(), std::size_t(columns) * 4);
            }
        }
    }
}

// One mapping serves both public flag enums because they give 3 and 5 the same meaning; their
// numeric values must stay in step with these cases.
BlockAlphaKind alphaKindFor(int variant)
{
    switch (variant) {
        case 3: return BlockAlphaKind::Explicit;
        case 5: return BlockAlphaKind::Interpolated;
        default: return BlockAlphaKind::None;
    }
}

}  // namespace block_texture_decoders
}  // namespace

void s3tcDecode(const std::uint8_t* encoded, std::uint8_t* decoded, int width, int height,
                S3TCDecodeFlag flag)
{
    block_texture_decoders::decodeImage(encoded, decoded, width, height, block_texture_decoders::alphaKindFor(static_cast<int>(flag)),
                     &block_texture_decoders::s3tcPalette);
}

void atitcDecode(const std::uint8_t* encoded, std::uint8_t* decoded, int width, int height,
                 ATITCDecodeFlag flag)
{
    block_texture_decoders::decodeImage(encoded, decoded, width, height, block_texture_decoders::alphaKindFor(static_cast<int>(flag)),
                     &block_texture_decoders::atcPalette);
}

std::int64_t blockCompressedSize(int width, int height, int blockBytes)
{
    if (width <= 0 || height <= 0) return 0;
    // The 64-bit first factor makes the whole product 64-bit. A 5x5 level with 8-byte blocks takes
    // 8 * 2 * 2 = 32 bytes.
    return std::int64_t(blockBytes) * ((width + 3) / 4) * ((height + 3) / 4);
}

}  // namespace engine
