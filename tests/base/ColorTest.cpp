/*
 * Tests the colour types with byte and float channels, the conversions and comparisons between
 * them, and the blend factor constants. Going from float to byte multiplies by 255 and truncates,
 * while byte to float divides by 255. The two directions are not exact inverses, so a mixed
 * comparison depends on which side is converted.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "base/BlendFunc.h"
#include "base/Color.h"

namespace engine {
namespace {

struct ColorTestNamed {
    const char* name;
    Color3B c3;
    Color4B c4;
    Color4F cf;
    int r, g, b;
    float rf, gf, bf;
};

TEST(ColorTest, named_constants_agree_across_the_three_types)
{
    const ColorTestNamed table[] = {
        {"WHITE", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, 255, 255, 255, 1, 1, 1},
        {"YELLOW", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, 255, 255, 0, 1, 1, 0},
        {"GREEN", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, 0, 255, 0, 0, 1, 0},
        {"BLUE", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, 0, 0, 255, 0, 0, 1},
        {"RED", Color3B::RED, Color4B::RED, Color4F::RED, 255, 0, 0, 1, 0, 0},
        {"MAGENTA", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, 255, 0, 255, 1, 0, 1},
        {"BLACK", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, 0, 0, 0, 0, 0, 0},
        {"ORANGE", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, 255, 127, 0, 1, 0.5f, 0},
        {"GRAY", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, 166, 166, 166, 0.65f, 0.65f, 0.65f},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Each constant is compared with numbers of its own type, not through a conversion: GRAY's
        // 0.65 × 255 = 165.75 would truncate to 165, while its byte form is 166.
        EXPECT_EQ(row.c3, Color3B(row.r, row.g, row.b));
        EXPECT_EQ(row.c4, Color4B(row.r, row.g, row.b, 255));
        EXPECT_EQ(row.cf, Color4F(row.rf, row.gf, row.bf, 1.0f));
    }
}

TEST(ColorTest, float_to_byte_truncates_and_keeps_the_low_eight_bits)
{
    // 0.5 × 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(Color4B(Color4F(1, 0.5f, 0, 1)), Color4B(255, 127, 0, 255));
    // 2 × 255 = 510 keeps 510 & 0xFF = 254; out-of-range values never crash.
    EXPECT_EQ(Color4B(Color4F(2, 0.999f, 1e30f, -1)).r, 254);
    // 0.999 × 255 = 254.7 truncates to 254.
    EXPECT_EQ(Color4B(Color4F(2, 0.999f, 1e30f, -1)).g, 254);
    // -1 × 255 = -255, whose low eight bits are 1; values wrap instead of being clamped to 0.
    EXPECT_EQ(Color4B(Color4F(2, 0.999f, 1e30f, -1)).a, 1);
}

TEST(ColorTest, conversions_between_bytes_and_floats)
{
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(Color4B(Color3B(1, 2, 3)), Color4B(1, 2, 3, 255));
    // 51 / 255 gives 0.2, and a colour without alpha becomes opaque.
    EXPECT_EQ(Color4F(Color3B(255, 0, 51)), Color4F(1, 0, 0.2f, 1));
    EXPECT_EQ(Color3B(), Color3B::BLACK);
    // The default here has alpha 0, so it differs from BLACK, whose alpha is 255.
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
    EXPECT_NE(Color4B(1, 2, 3, 4), Color4B(1, 2, 3, 5));
}

TEST(ColorTest, mixed_comparisons_follow_truncation_and_exact_division)
{
    // The float colour is converted to bytes first, so 0.5 matches 127, while 0.51 in the next
    // check becomes 130 and differs.
    EXPECT_TRUE(Color4B(255, 127, 0, 255).equalsColor4F(Color4F(1, 0.5f, 0, 1)));
    EXPECT_TRUE(Color4B(255, 127, 0, 255).notEqualsColor4F(Color4F(1, 0.51f, 0, 1)));
    // 0.5 is not 127 / 255 exactly, so the float side sees a difference.
    EXPECT_TRUE(Color4F(1, 0.5f, 0, 1).notEqualsColor4B(Color4B(255, 127, 0, 255)));
    // Dividing 127 by 255 repeats the conversion done on the byte side, so the floats match
    // exactly.
    EXPECT_TRUE(Color4F(1, 127 / 255.0f, 0, 1).equalsColor4B(Color4B(255, 127, 0, 255)));
}

TEST(ColorTest, byte_colour_is_four_packed_bytes)
{
    // Checked at compile time: padding or an added member would change the size and break code
    // that treats a colour as four packed bytes.
    static_assert(sizeof(Color4B) == 4, "vertex colours are four bytes");
    static_assert(sizeof(Color4F) == 16, "float colours are four floats");
}

TEST(BlendFuncTest, constants_use_the_gl_factor_values)
{
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_NE(BlendFunc::ADDITIVE, BlendFunc::DISABLE);
}

}  // namespace
}  // namespace engine
