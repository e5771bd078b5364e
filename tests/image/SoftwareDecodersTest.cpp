/*
 * Checks the software texture decoders for S3TC, ATC, ETC1 and PVRTC against pixel values worked
 * out by hand. Small helpers pack colours, alpha and indices into compressed blocks in memory, a
 * decoder expands them into a plain byte vector, and single pixels of that vector are compared
 * exactly. Blocks are mostly filled with one repeated index or modulation value, so one expected
 * colour covers the whole block. Tests about sizes and clipping prefill the output with 0xCD, so a
 * byte that should stay untouched shows up when it changes. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "image/BlockTextureDecoders.h"
#include "image/Etc1Decoder.h"
#include "image/PvrtcDecoder.h"
#include "image/ImageTestFixtures.h"

namespace engine {
namespace fixtures = test::fixtures;
namespace {

using fixtures::Bytes;
using fixtures::colorBlock;
using fixtures::rgb565;
using Pixel = std::array<int, 4>;

// `index` counts pixels, not bytes, so in an image `width` pixels wide, (x, y) is y * width + x.
// Channels widen to int, so a failed comparison prints numbers instead of characters.
Pixel decodersPixelAt(const std::vector<std::uint8_t>& rgba, int index)
{
    return {rgba[index * 4], rgba[index * 4 + 1], rgba[index * 4 + 2], rgba[index * 4 + 3]};
}

// The word is stored low byte first. For DXT5 that makes the lowest byte a0, the next a1, and the
// upper 48 bits sixteen 3-bit indices; for DXT3 each nibble is one pixel's alpha.
Bytes decodersAlphaWord(std::uint64_t word)
{
    Bytes out;
    fixtures::appendLE(out, word, 8);
    return out;
}

// ---------------------------------------------------------------------------------------------
// S3TC and ATC

struct BlockCase {
    const char* name;
    Bytes block;
    // Cast directly to the decoder's flag enum, so it has to match the enumerator values. 1 has no
    // alpha word, while 3 and 5 put eight alpha bytes before the colours.
    int variant;  // 1, 3, 5
    bool atc;
    Pixel expected;
};

// Red packs to 0xF800 and blue to 0x001F, so c0 > c1 selects four colours, while the pair 0 and
// white selects three plus transparent. Expected values pin the decoders' integer rounding: a
// 5-bit 31 becomes 248, not 255, and two thirds of it is 162, where exact division would give 165.
TEST(BlockTextureDecoders, decode_each_palette_entry_as_the_format_defines_it)
{
    const std::uint16_t red = rgb565(255, 0, 0);
    const std::uint16_t blue = rgb565(0, 0, 255);
    const std::uint16_t white = 0xFFFF;
    // Puts the alpha word ahead of the colour block, the order DXT3, DXT5 and ATC with explicit
    // alpha use. Nibble 0xA expands to 10 * 17 = 170 and nibble 5 to 85. With a0 = 255 and a1 = 0,
    // DXT5 index 7 is one seventh of 255, which is 36.
    auto withAlpha = [](std::uint64_t alpha, const Bytes& colors) {
        Bytes out = decodersAlphaWord(alpha);
        fixtures::appendBytes(out, colors);
        return out;
    };
    const std::vector<BlockCase> cases = {
        {"DXT1 four colours, index 0", colorBlock(red, blue, 0), 1, false, {248, 0, 0, 255}},
        {"DXT1 four colours, index 1", colorBlock(red, blue, 1), 1, false, {0, 0, 248, 255}},
        {"DXT1 four colours, index 2 is two thirds c0", colorBlock(red, blue, 2), 1, false, {162, 0, 81, 255}},
        {"DXT1 four colours, index 3 is two thirds c1", colorBlock(red, blue, 3), 1, false, {81, 0, 162, 255}},
        {"DXT1 c0 <= c1, index 2 is the mean", colorBlock(0, white, 2), 1, false, {124, 127, 124, 255}},
        {"DXT1 c0 <= c1, index 3 is transparent black", colorBlock(0, white, 3), 1, false, {0, 0, 0, 0}},
        {"DXT3 keeps four colours and explicit alpha", withAlpha(0xAAAAAAAAAAAAAAAAull, colorBlock(0, white, 3)), 3,
         false, {162, 167, 162, 170}},
        {"DXT5 a0 > a1, alpha index 7", withAlpha(0xFFFFFFFFFFFF00FFull, colorBlock(red, blue, 0)), 5, false,
         {248, 0, 0, 36}},
        {"DXT5 a0 < a1, alpha index 7 is opaque", withAlpha(0xFFFFFFFFFFFFFF00ull, colorBlock(red, blue, 0)), 5, false,
         {248, 0, 0, 255}},
        {"DXT5 a0 < a1, alpha index 6 is transparent", withAlpha(0xDB6DB6DB6DB6FF00ull, colorBlock(red, blue, 0)), 5,
         false, {248, 0, 0, 0}},
        // c0's second byte takes bits 4 to 9, so its lowest bit is c0's bit 4.
        {"ATC c0 bits 0-4 land in the first byte", colorBlock(0x001F, 0, 0), 1, true, {248, 4, 0, 255}},
        {"ATC c1 bits 11-15 land in the third byte", colorBlock(0x001F, 0xF800, 3), 1, true, {0, 0, 248, 255}},
        {"ATC mode bit makes index 0 all zero", colorBlock(0x801F, 0xF800, 0), 1, true, {0, 0, 0, 0}},
        {"ATC mode bit keeps c0 at index 2", colorBlock(0x801F, 0xF800, 2), 1, true, {248, 4, 0, 255}},
        {"ATC explicit alpha", withAlpha(0x5555555555555555ull, colorBlock(0x001F, 0, 0)), 3, true, {248, 4, 0, 85}},
    };
    for (const BlockCase& c : cases) {
        // No expected channel equals 0xCD (205), so a pixel the decoder skips cannot pass by
        // accident.
        std::vector<std::uint8_t> out(4 * 4 * 4, 0xCD);
        if (c.atc) {
            atitcDecode(c.block.data(), out.data(), 4, 4, static_cast<ATITCDecodeFlag>(c.variant));
        } else {
            s3tcDecode(c.block.data(), out.data(), 4, 4, static_cast<S3TCDecodeFlag>(c.variant));
        }
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(decodersPixelAt(out, i), c.expected) << c.name << ", pixel " << i;
        }
    }
}

// The block describes 4x4 pixels, but the level keeps only its top left 2x2, which is 16 bytes.
// The 16 bytes after them are a guard that has to keep its fill.
TEST(BlockTextureDecoders, clip_a_level_smaller_than_a_block)
{
    const Bytes block = colorBlock(rgb565(255, 0, 0), rgb565(0, 0, 255), 0);
    std::vector<std::uint8_t> out(2 * 2 * 4 + 16, 0xCD);
    s3tcDecode(block.data(), out.data(), 2, 2, S3TCDecodeFlag::DXT1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(decodersPixelAt(out, i), (Pixel{248, 0, 0, 255}));
    for (std::size_t i = 16; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << "byte " << i << " written";
}

TEST(BlockTextureDecoders, place_blocks_row_by_row_with_the_image_stride)
{
    // 8x4 pixels: a red block then a blue block.
    Bytes blocks = colorBlock(rgb565(255, 0, 0), 0, 0);
    fixtures::appendBytes(blocks, colorBlock(rgb565(0, 0, 255), 0, 0));
    std::vector<std::uint8_t> out(8 * 4 * 4);
    s3tcDecode(blocks.data(), out.data(), 8, 4, S3TCDecodeFlag::DXT1);
    // Pixels 27 and 28 are neighbours in the last row, on either side of the block border. Both
    // are right only if each block row advances by the 8-pixel image width, not by the block's own
    // 4.
    EXPECT_EQ(decodersPixelAt(out, 3 * 8 + 3), (Pixel{248, 0, 0, 255}));
    EXPECT_EQ(decodersPixelAt(out, 3 * 8 + 4), (Pixel{0, 0, 248, 255}));
    // 5x5 rounds up to 2x2 blocks, and 4 blocks of 8 bytes make 32.
    EXPECT_EQ(blockCompressedSize(5, 5, 8), 32);
}

// ---------------------------------------------------------------------------------------------
// ETC1

Bytes etcIndividualBlock(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t indices)
{
    // In individual mode each colour byte holds two 4-bit bases, one per half, so a doubled digit
    // such as 0x88 gives both halves the same colour. The zero control byte selects the weakest
    // modifier table for both halves, with the differential and flip bits clear.
    Bytes out = {r, g, b, 0x00};
    fixtures::appendBE(out, indices, 4);
    return out;
}

TEST(Etc1Decoder, decodes_individual_and_differential_blocks)
{
    // Sixteen RGB pixels of three bytes each, with no alpha; the comparisons below pad the fourth
    // channel with 0.
    std::array<std::uint8_t, 48> out{};
    etc1DecodeBlock(etcIndividualBlock(0x88, 0x44, 0x22, 0).data(), out.data());
    EXPECT_EQ((Pixel{out[0], out[1], out[2], 0}), (Pixel{138, 70, 36, 0}));  // base * 17 + 2

    // The upper 16 bits hold the high bit of every pixel's index and the lower 16 the low bit, so
    // this gives each pixel index 2. Red is then 8 * 17 - 2 = 134, read here from the last pixel,
    // at byte 45.
    etc1DecodeBlock(etcIndividualBlock(0x88, 0x44, 0x22, 0xFFFF0000).data(), out.data());
    EXPECT_EQ((Pixel{out[45], out[46], out[47], 0}), (Pixel{134, 66, 32, 0}));  // index 2: -2

    // Differential, not flipped: red base 16 on the left, 16 + 1 on the right.
    const Bytes differential = {(16 << 3) | 1, 0, 0, 0x02, 0, 0, 0, 0};
    // The first byte holds the 5-bit base 16 and a delta of 1. Expanding to 8 bits repeats the top
    // bits: 16 becomes 128 + 4 = 132 and 17 becomes 136 + 4 = 140. Index 0 then adds 2.
    etc1DecodeBlock(differential.data(), out.data());
    EXPECT_EQ(out[0], 134);            // (0,0): 132 + 2
    EXPECT_EQ(out[3 * 3], 142);        // (3,0): 140 + 2
    EXPECT_EQ(out[(3 * 4) * 3], 134);  // (0,3)

    // Flipped: top and bottom halves.
    const Bytes flipped = {(16 << 3) | 1, 0, 0, 0x03, 0, 0, 0, 0};
    // Only the flip bit differs from the block above, so the two corners swap values: (3,0) now
    // belongs to the first half and (0,3) to the second.
    etc1DecodeBlock(flipped.data(), out.data());
    EXPECT_EQ(out[3 * 3], 134);        // (3,0) top
    EXPECT_EQ(out[(3 * 4) * 3], 142);  // (0,3) bottom
}

TEST(Etc1Decoder, clips_partial_blocks_and_writes_565_when_asked)
{
    Bytes blocks;
    // 6x6 needs 2x2 blocks, 32 bytes in total. Pixel (5,5) comes from the fourth block, of which
    // only a 2x2 corner lies inside the image.
    for (int i = 0; i < 4; ++i) fixtures::appendBytes(blocks, etcIndividualBlock(0x88, 0x44, 0x22, 0));
    ASSERT_EQ(etc1EncodedSize(6, 6), blocks.size());
    std::vector<std::uint8_t> out(6 * 18 + 32, 0xCD);
    ASSERT_EQ(etc1DecodeImage(blocks.data(), out.data(), 6, 6, 3, 18), 0);
    EXPECT_EQ(out[5 * 18 + 5 * 3], 138);
    for (std::size_t i = 6 * 18; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << "byte " << i << " written";

    std::vector<std::uint8_t> out565(4 * 4 * 2);
    ASSERT_EQ(etc1DecodeImage(blocks.data(), out565.data(), 4, 4, 2, 8), 0);
    // The colour 138, 70, 36 reduces to 17, 17, 4 in 5, 6 and 5 bits: 0x8800 | 0x0220 | 0x0004 =
    // 0x8A24, stored low byte first.
    EXPECT_EQ(out565[0] | (out565[1] << 8), 0x8A24);
    // Pixel sizes of 2 and 3 bytes are accepted above; 4 has to be reported as an error.
    EXPECT_EQ(etc1DecodeImage(blocks.data(), out565.data(), 4, 4, 4, 16), -1);
}

// The padded width may exceed the real one by at most 3: 6 padded to 8 and 8 padded to 11 pass, 8
// padded to 12 does not. The width getter has to return the real width, not the padded one, even
// for the rejected header.
TEST(Etc1Decoder, accepts_pkm_headers_only_with_close_padding)
{
    struct PkmCase {
        int width, height, extraPad;
        bool valid;
    };
    for (const PkmCase& c : {PkmCase{6, 6, 0, true}, PkmCase{8, 8, 0, true}, PkmCase{8, 8, 3, true},
                             PkmCase{8, 8, 4, false}}) {
        const Bytes pkm = fixtures::makePkm(c.width, c.height, {}, c.extraPad);
        EXPECT_EQ(etc1PkmIsValid(pkm.data()), c.valid) << c.width << " + pad " << c.extraPad;
        EXPECT_EQ(etc1PkmGetWidth(pkm.data()), std::uint32_t(c.width));
    }
}

// ---------------------------------------------------------------------------------------------
// PVRTC

Bytes pvrtcUniform(int blocks, std::uint16_t colorA, std::uint16_t colorB, std::uint32_t modulation)
{
    Bytes out;
    for (int i = 0; i < blocks; ++i) {
        fixtures::appendLE(out, modulation, 4);
        fixtures::appendLE(out, colorA | (std::uint32_t(colorB) << 16), 4);
    }
    return out;
}

TEST(PvrtcDecoder, decodes_a_uniform_opaque_texture_to_its_colour_in_both_modes)
{
    const std::uint16_t red = 0x8000 | (31 << 10);
    for (bool twoBit : {false, true}) {
        // Two-bit blocks are 8 pixels wide instead of 4, so both sizes come to 2x2 blocks and the
        // same 32 bytes of data.
        const int width = twoBit ? 16 : 8;
        const Bytes data = pvrtcUniform(4, red, red, 0);
        ASSERT_EQ(pvrtcEncodedSize(width, 8, twoBit), data.size());
        std::vector<std::uint8_t> out(std::size_t(width) * 8 * 4);
        ASSERT_TRUE(pvrtcDecompress(data.data(), width, 8, out.data(), twoBit));
        for (int i = 0; i < width * 8; ++i) {
            ASSERT_EQ(decodersPixelAt(out, i), (Pixel{255, 0, 0, 255})) << "two-bit " << twoBit << ", pixel " << i;
        }
    }
}

// The standard table weights colour B by 0, 3/8, 5/8 and 1, so white over black gives 0, 95, 159
// and 255. In the punch-through table values 1 and 2 both mean one half, 127, and value 2 also
// clears alpha. Bit 0 of colour A only selects the table, so `black | 1` is still black.
TEST(PvrtcDecoder, weights_the_two_colours_by_the_modulation_value)
{
    struct ModulationCase {
        std::uint16_t colorA;  // bit 0 selects the punch-through table
        int value;
        Pixel expected;
    };
    const std::uint16_t black = 0x8000;
    const std::uint16_t white = 0xFFFF;
    for (const ModulationCase& c : {ModulationCase{black, 0, {0, 0, 0, 255}}, ModulationCase{black, 1, {95, 95, 95, 255}},
                                    ModulationCase{black, 2, {159, 159, 159, 255}},
                                    ModulationCase{black, 3, {255, 255, 255, 255}},
                                    ModulationCase{black | 1, 1, {127, 127, 127, 255}},
                                    ModulationCase{black | 1, 2, {127, 127, 127, 0}}}) {
        std::uint32_t modulation = 0;
        for (int i = 0; i < 16; ++i) modulation |= std::uint32_t(c.value) << (2 * i);
        const Bytes data = pvrtcUniform(4, c.colorA, white, modulation);
        std::vector<std::uint8_t> out(8 * 8 * 4);
        ASSERT_TRUE(pvrtcDecompress(data.data(), 8, 8, out.data(), false));
        EXPECT_EQ(decodersPixelAt(out, 27), c.expected) << "colour A " << c.colorA << ", value " << c.value;
    }
}

// A width of 12 is a whole number of blocks but not a power of two, and a height of 0 is empty. A
// refusal has to leave the output untouched, and the size query answers 0 for such a width. A 4x4
// texture still takes four 8-byte blocks.
TEST(PvrtcDecoder, refuses_sizes_it_cannot_address)
{
    const Bytes data(64, 0);
    std::vector<std::uint8_t> out(12 * 8 * 4, 0xCD);
    EXPECT_FALSE(pvrtcDecompress(data.data(), 12, 8, out.data(), false));
    EXPECT_FALSE(pvrtcDecompress(data.data(), 8, 0, out.data(), false));
    EXPECT_EQ(out[0], 0xCD);
    EXPECT_EQ(pvrtcEncodedSize(12, 8, false), 0u);
    EXPECT_EQ(pvrtcEncodedSize(4, 4, false), 32u);  // at least 2x2 blocks
}

}  // namespace
}  // namespace engine
