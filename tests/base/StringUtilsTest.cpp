/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, the classes of space and CJK
 * characters, and printf-style formatting. Most tests walk a table of cases, with SCOPED_TRACE
 * naming the case that failed. A rule that runs through the conversions to UTF-16, UTF-32 and from
 * UTF-16 is that a rejected input leaves the output string as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/StringUtils.h"

namespace engine {
namespace {

struct StringUtilsUtf8Case {
    const char* name;
    std::string bytes;
    long count;  // 0: ill-formed (or empty)
};

TEST(StringUtilsTest, counts_code_points_of_well_formed_utf8_only)
{
    // The case with a zero byte passes an explicit length, since a plain literal would end at the
    // zero. In the last case the literal is split in two because the compiler would otherwise read
    // the letter a as a further hex digit of the escape.
    const StringUtilsUtf8Case cases[] = {
        {"ascii", "abc", 3},
        {"three two-byte letters", "\xC3\xA9\xC3\xBC\xC3\xB1", 3},
        {"mixed widths", "a\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
        {"stops at a zero byte", std::string("a\0\xFF", 3), 1},
        {"empty", "", 0},
        {"overlong zero", "\xC0\x80", 0},
        {"overlong three-byte", "\xE0\x80\xAF", 0},
        {"overlong four-byte", "\xF0\x80\x80\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0},
        {"lone continuation", "a\x80", 0},
        {"cut at the end", "ab\xE2\x82", 0},
        {"lead without continuation", "\xC3" "a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(c.bytes), c.count);
        // The legality check takes a length, so the text is cut here to the part the count looks
        // at. Without a zero byte, find gives npos and substr keeps the whole text.
        const std::string beforeZero = c.bytes.substr(0, c.bytes.find('\0'));
        // Empty text is legal although its count is 0, so a count of 0 alone does not mean
        // ill-formed.
        EXPECT_EQ(StringUtils::isLegalUTF8String(beforeZero.data(), beforeZero.size()),
                  c.count > 0 || beforeZero.empty());
        std::u16string utf16 = u"unchanged";
        std::u32string utf32 = U"unchanged";
        EXPECT_EQ(StringUtils::UTF8ToUTF16(beforeZero, utf16), c.count > 0 || beforeZero.empty());
        EXPECT_EQ(StringUtils::UTF8ToUTF32(beforeZero, utf32), c.count > 0 || beforeZero.empty());
        if (c.count == 0 && !beforeZero.empty()) {
            EXPECT_EQ(utf16, u"unchanged");
            EXPECT_EQ(utf32, U"unchanged");
        }
    }
}

TEST(StringUtilsTest, utf8_to_utf16_makes_surrogate_pairs_and_ends_at_a_zero)
{
    std::u16string out;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("\xF0\x9F\x98\x80", out));
    // For U+1F600, subtracting 0x10000 leaves 0xF600. Its upper ten bits are 0x3D, giving 0xD800 +
    // 0x3D = 0xD83D, and its lower ten bits are 0x200, giving 0xDC00 + 0x200 = 0xDE00.
    EXPECT_EQ(out, (std::u16string{0xD83D, 0xDE00}));

    ASSERT_TRUE(StringUtils::UTF8ToUTF16(std::string("ab\0cd", 5), out));
    EXPECT_EQ(out, u"ab");

    ASSERT_TRUE(StringUtils::UTF8ToUTF16("", out));
    EXPECT_TRUE(out.empty());
}

TEST(StringUtilsTest, utf16_to_utf8_rejects_unpaired_surrogates)
{
    struct Case {
        const char* name;
        std::u16string units;
        bool ok;
        std::string utf8;
    } cases[] = {
        {"pair", {0xD83D, 0xDE00}, true, "\xF0\x9F\x98\x80"},
        {"bmp", {0x0041, 0x00E9, 0x20AC}, true, "A\xC3\xA9\xE2\x82\xAC"},
        {"high at end", {0x0041, 0xD83D}, false, ""},
        {"lone low", {0xDE00, 0x0041}, false, ""},
        {"high then letter", {0xD83D, 0x0041}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-empty start value tells an untouched output from one that was cleared on failure.
        std::string out = "unchanged";
        EXPECT_EQ(StringUtils::UTF16ToUTF8(c.units, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.utf8 : "unchanged");
    }
}

TEST(StringUtilsTest, utf32_round_trips_and_rejects_non_characters)
{
    // The code points need one, two, three, four and four bytes in UTF-8, and the last is the
    // highest one Unicode has.
    const std::u32string text = {U'a', 0xE9, 0x20AC, 0x1F600, 0x10FFFF};
    std::string utf8;
    ASSERT_TRUE(StringUtils::UTF32ToUTF8(text, utf8));
    std::u32string back;
    ASSERT_TRUE(StringUtils::UTF8ToUTF32(utf8, back));
    EXPECT_EQ(back, text);

    // Both ends of the surrogate range, and the first value past the last code point.
    for (char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        EXPECT_FALSE(StringUtils::UTF32ToUTF8(std::u32string(1, bad), utf8));
    }
}

TEST(StringUtilsTest, classifies_spaces_and_cjk_at_range_ends)
{
    struct Case {
        char16_t unit;
        bool space;
        bool cjk;
    } cases[] = {
        {0x0008, false, false}, {0x0009, true, false}, {0x000D, true, false}, {0x000E, false, false},
        {0x0020, true, false},  {0x0085, true, false}, {0x00A0, true, false}, {0x1680, true, false},
        {0x2000, true, false},  {0x200A, true, false}, {0x200B, false, false}, {0x2028, true, false},
        {0x2029, true, false},  {0x202F, true, false}, {0x205F, true, false}, {0x3000, true, true},
        {0x4E00, false, true},  {0x9FBF, false, true}, {0x9FC0, false, false}, {0x2E7F, false, false},
        {0x2E80, false, true},  {0x2FDF, false, true}, {0x2FE0, false, false}, {0x2FF0, false, true},
        {0x30FF, false, true},  {0x3100, false, true}, {0x4DFF, false, true}, {0xAC00, false, true},
        {0xD7AF, false, true},  {0xD7B0, false, false}, {0xF900, false, true}, {0xFAFF, false, true},
        {0xFE30, false, true},  {0xFE4F, false, true}, {0xFE50, false, false}, {u'A', false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(StringUtils::isUnicodeSpace(c.unit), c.space);
        EXPECT_EQ(StringUtils::isCJKUnicode(c.unit), c.cjk);
    }
}

TEST(StringUtilsTest, format_fills_printf_fields_and_cuts_long_output)
{
    EXPECT_EQ(StringUtils::format("%s-%03d-%.2f", "x", 7, 1.5), "x-007-1.50");
    // Around the short texts' buffer and the cut at 102,399 characters.
    for (const int width : {251, 252, 253, 5000, 102395, 102396}) {
        const std::string text = StringUtils::format("%*d|%s", width, 42, "end");
        // The number takes two characters of the field, so width - 2 spaces stand before it.
        const std::string whole = std::string(std::size_t(width) - 2, ' ') + "42|end";
        EXPECT_EQ(text, whole.substr(0, 102399)) << width;
    }
    const std::string longText = StringUtils::format("%200000d", 1);
    EXPECT_EQ(longText.size(), 102399u);
    EXPECT_EQ(longText, std::string(102399, ' '));
}

}  // namespace
}  // namespace engine
