/*
 * Checks the parsers that turn brace-delimited text into points, sizes and rectangles. The same
 * pair table drives the point and size parsers, while rectangles nest two such pairs. Malformed
 * text gives a zero value rather than an error, so a caller cannot tell it from text that really
 * holds zeros.
 */
#include <gtest/gtest.h>

#include "base/BraceParsers.h"

namespace engine {
namespace {

struct BraceParsersPairCase {
    const char* text;
    float first;
    float second;
};

TEST(BraceParsersTest, points_and_sizes_read_two_numbers_in_braces_or_give_zero)
{
    // The structure is strict but what follows it is not: a missing brace or a third number
    // rejects the text, while trailing words are ignored. The long fraction rounds to the same
    // float as 1.1234567f.
    const BraceParsersPairCase cases[] = {
        {"{1.5, -2}", 1.5f, -2.0f},
        {"{ 3 ,\t4 }", 3.0f, 4.0f},
        {"{10,20} trailing text", 10.0f, 20.0f},
        {"{1.123456789,2}", 1.1234567f, 2.0f},
        {"{x,y}", 0.0f, 0.0f},  // well-formed but not numbers: atof gives 0
        {"{1,2,3}", 0, 0},
        {"{,2}", 0, 0},
        {"{1,}", 0, 0},
        {"{1}", 0, 0},
        {"{}", 0, 0},
        {"1,2", 0, 0},
        {"}1,2{", 0, 0},
        {"{{1,2}", 0, 0},
        {"{1,2", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PointFromString(c.text), Vec2(c.first, c.second));
        const Size size = SizeFromString(c.text);
        EXPECT_EQ(size.width, c.first);
        EXPECT_EQ(size.height, c.second);
    }
}

TEST(BraceParsersTest, rectangles_read_a_point_and_a_size_or_give_zero)
{
    // Spaces are accepted around every part, but the comma between the pairs and the last closing
    // brace are required. One bad pair zeroes the whole rectangle, not just its half.
    struct Case {
        const char* text;
        Rect expected;
    } cases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {" {{ 1 , 2 } , { 3.5 , -4 }} ", Rect(1, 2, 3.5f, -4)},
        {"{{1,2},{3,4}", Rect()},
        {"{{1,2}{3,4}}", Rect()},
        {"{{1,2},{3}}", Rect()},
        {"{{1},{3,4}}", Rect()},
        {"}}}{{1,2},{3,4}}", Rect()},
        {"{1,2,3,4}", Rect()},
        {"", Rect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Rect rect = RectFromString(c.text);
        EXPECT_EQ(rect.origin, c.expected.origin);
        EXPECT_EQ(rect.size.width, c.expected.size.width);
        EXPECT_EQ(rect.size.height, c.expected.size.height);
    }
}

}  // namespace
}  // namespace engine
