/*
 * Converts text between UTF-8, UTF-16 and UTF-32, counts code points, classifies single UTF-16
 * units and formats printf-style text. All UTF-8 input passes through one strict decoder:
 * forEachCodePoint calls readUtf8 until the bytes run out and hands each code point to a sink,
 * while appendUtf8 and appendUtf16 do the encoding. Each converter builds its result in a local
 * string and moves it into `out` only after the whole input has passed, which is how a failure
 * leaves the caller's string untouched.
 */
#include "base/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
namespace StringUtils {

namespace {
namespace string_utils {

constexpr std::size_t kFormatBufferSize = 100 * 1024;

// The buffer comes from malloc, which answers failure with null instead of throwing, so it has to
// go back through free and not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// Outcome of reading one code point.
enum class UtfStep { ok, truncated, illegal };

struct CodeRange {
    char16_t first;
    char16_t last;
};

template <std::size_t N>
bool unitInRanges(char16_t unit, const CodeRange (&ranges)[N])
{
    for (const CodeRange& range : ranges) {
        if (unit >= range.first && unit <= range.last) return true;
    }
    return false;
}

// The bounds a UTF-8 lead byte puts on its sequence: number of continuation bytes, the allowed
// range of the second byte, and the bits the lead contributes. trail < 0: not a lead byte.
struct Utf8Lead {
    int trail;
    unsigned char secondMin;
    unsigned char secondMax;
    unsigned char payloadMask;
};

Utf8Lead utf8LeadOf(unsigned char lead)
{
    if (lead < 0x80) return {0, 0, 0, 0x7F};
    if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF, 0x1F};
    // A narrowed second byte is what rejects bad values early: after E0 anything below A0 would be
    // an overlong form of a value under 0x800, after ED anything above 9F would be a surrogate,
    // after F0 anything below 90 would fit in three bytes, and after F4 anything above 8F would
    // pass U+10FFFF. ED must be tested before the E1 to EF range that contains it.
    if (lead == 0xE0) return {2, 0xA0, 0xBF, 0x0F};
    if (lead == 0xED) return {2, 0x80, 0x9F, 0x0F};
    if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF, 0x0F};
    if (lead == 0xF0) return {3, 0x90, 0xBF, 0x07};
    if (lead == 0xF4) return {3, 0x80, 0x8F, 0x07};
    if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF, 0x07};
    // Left over are the continuation bytes 80 to BF, C0 and C1, which could only begin overlong
    // forms, and F5 to FF.
    return {-1, 0, 0, 0};
}

// Reads one well-formed code point at `pos`, advancing `pos` past it on success.
UtfStep readUtf8(const unsigned char* text, std::size_t length, std::size_t& pos,
                                       char32_t& codePoint)
{
    const Utf8Lead lead = utf8LeadOf(text[pos]);
    if (lead.trail < 0) return UtfStep::illegal;
    char32_t value = text[pos] & lead.payloadMask;
    for (int i = 1; i <= lead.trail; ++i) {
        // On any failure `pos` stays at the lead byte, because it moves only after the last byte
        // has been accepted.
        if (pos + i >= length) return UtfStep::truncated;
        const unsigned char byte = text[pos + i];
        const unsigned char min = i == 1 ? lead.secondMin : 0x80;
        const unsigned char max = i == 1 ? lead.secondMax : 0xBF;
        if (byte < min || byte > max) return UtfStep::illegal;
        // Each continuation byte adds six bits: for E2 82 AC the lead gives 2, then 2 << 6 | 2 is
        // 0x82, then 0x82 << 6 | 0x2C is 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    pos += static_cast<std::size_t>(lead.trail) + 1;
    codePoint = value;
    return UtfStep::ok;
}

bool isSurrogate(char32_t codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

// Reads one code point from UTF-16, pairing surrogates.
UtfStep readUtf16(const std::u16string& text, std::size_t& pos, char32_t& codePoint)
{
    const char32_t unit = text[pos];
    if (!isSurrogate(unit)) {
        codePoint = unit;
        ++pos;
        return UtfStep::ok;
    }
    // A low surrogate cannot come first, so from here on `unit` is a high one.
    if (unit >= 0xDC00) return UtfStep::illegal;
    if (pos + 1 >= text.size()) return UtfStep::truncated;
    const char32_t low = text[pos + 1];
    if (low < 0xDC00 || low > 0xDFFF) return UtfStep::illegal;
    // Each half carries ten bits: D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200, plus 0x10000,
    // which is 0x1F600.
    codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    pos += 2;
    return UtfStep::ok;
}

// Does no checking of its own: callers must keep out surrogates and values above 0x10FFFF.
// readUtf16 does so by pairing, UTF32ToUTF8 by an explicit test.
void appendUtf8(char32_t codePoint, std::string& out)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void appendUtf16(char32_t codePoint, std::u16string& out)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // Reverses the pairing in readUtf16: 0x1F600 leaves offset 0xF600, whose upper bits 0x3D give
    // D83D and whose lower ten bits 0x200 give DE00.
    const char32_t offset = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 + (offset >> 10));
    out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

// Decodes the `length` bytes of `text`, handing each code point to `sink`; false at the first
// ill-formed or cut sequence.
template <typename Sink>
bool forEachCodePoint(const unsigned char* text, std::size_t length, Sink&& sink)
{
    std::size_t pos = 0;
    while (pos < length) {
        char32_t codePoint = 0;
        if (readUtf8(text, length, pos, codePoint) != UtfStep::ok) return false;
        sink(codePoint);
    }
    return true;
}

const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace string_utils
}  // namespace

std::string formatWithArguments(const char* format, va_list arguments)
{
    // Most texts are short: they are written on the stack, and a longer one is written again
    // into a buffer of its own size.
    char onStack[256];
    // The first vsnprintf uses up `arguments`, so a second pass needs its own copy, taken
    // beforehand.
    va_list again;
    va_copy(again, arguments);
    const int written = std::vsnprintf(onStack, sizeof onStack, format, arguments);
    std::string result;
    if (written >= 0 && static_cast<std::size_t>(written) < sizeof onStack) {
        result = onStack;
    } else if (written >= 0) {
        // `written` excludes the terminating zero, hence the extra one: 300 characters need 301
        // bytes. At the cap vsnprintf cuts the text and still terminates it.
        const std::size_t size =
            std::min(static_cast<std::size_t>(written) + 1, string_utils::kFormatBufferSize);
        std::unique_ptr<char, string_utils::FreeDeleter> buffer(static_cast<char*>(std::malloc(size)));
        if (buffer && std::vsnprintf(buffer.get(), size, format, again) >= 0) result = buffer.get();
    }
    va_end(again);
    return result;
}

std::string format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = formatWithArguments(format, arguments);
    va_end(arguments);
    return result;
}

bool isUnicodeSpace(char16_t unit)
{
    static constexpr string_utils::CodeRange kSpaces[] = {
        {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0},
        {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
        {0x205F, 0x205F}, {0x3000, 0x3000},
    };
    return string_utils::unitInRanges(unit, kSpaces);
}

// Looks at one unit at a time, so characters above U+FFFF give false: neither half of a surrogate
// pair lies in these ranges.
bool isCJKUnicode(char16_t unit)
{
    static constexpr string_utils::CodeRange kCjk[] = {
        {0x4E00, 0x9FBF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x30FF}, {0x3100, 0x31BF},
        {0x31C0, 0x4DFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
    };
    return string_utils::unitInRanges(unit, kCjk);
}

bool isLegalUTF8String(const char* text, std::size_t length)
{
    // Tested before the pointer, so a null text of length 0 counts as legal.
    if (length == 0) return true;
    if (!text) return false;
    return string_utils::forEachCodePoint(reinterpret_cast<const unsigned char*>(text), length,
                                       [](char32_t) {});
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out)
{
    std::u16string converted;
    // Enough without regrowing, since no sequence yields more units than it has bytes; four bytes
    // become two units.
    converted.reserve(utf8.size());
    const auto append = [&converted](char32_t codePoint) { string_utils::appendUtf16(codePoint, converted); };
    const bool ok = string_utils::forEachCodePoint(string_utils::bytesOf(utf8), utf8.size(), append);
    if (!ok) return false;
    // The cut comes after decoding, so an ill-formed sequence behind a zero byte still fails the
    // conversion. UTF8ToUTF32 keeps zeros instead.
    const std::size_t zero = converted.find(u'\0');
    if (zero != std::u16string::npos) converted.resize(zero);
    out = std::move(converted);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out)
{
    std::string converted;
    // One unit needs at most three bytes, and a surrogate pair needs four for its two units.
    converted.reserve(utf16.size() * 3);
    std::size_t pos = 0;
    while (pos < utf16.size()) {
        char32_t codePoint = 0;
        if (string_utils::readUtf16(utf16, pos, codePoint) != string_utils::UtfStep::ok) return false;
        string_utils::appendUtf8(codePoint, converted);
    }
    out = std::move(converted);
    return true;
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& out)
{
    std::u32string converted;
    converted.reserve(utf8.size());
    const auto append = [&converted](char32_t codePoint) { converted += codePoint; };
    const bool ok = string_utils::forEachCodePoint(string_utils::bytesOf(utf8), utf8.size(), append);
    if (!ok) return false;
    out = std::move(converted);
    return true;
}

bool UTF32ToUTF8(const std::u32string& utf32, std::string& out)
{
    std::string converted;
    converted.reserve(utf32.size() * 4);
    for (char32_t codePoint : utf32) {
        if (string_utils::isSurrogate(codePoint) || codePoint > 0x10FFFF) return false;
        string_utils::appendUtf8(codePoint, converted);
    }
    out = std::move(converted);
    return true;
}

long getCharacterCountInUTF8String(const std::string& text)
{
    // Without a zero byte find() returns npos, the largest size_t, and min() then picks the full
    // size. Bytes behind a zero are not decoded, so they cannot spoil the count.
    const std::size_t length = std::min(text.find('\0'), text.size());
    long count = 0;
    const bool ok = string_utils::forEachCodePoint(string_utils::bytesOf(text), length, [&](char32_t) { ++count; });
    return ok ? count : 0;
}

}  // namespace StringUtils
}  // namespace engine
