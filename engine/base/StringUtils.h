#pragma once

#include <cstdarg>
#include <string>

namespace engine {

/// A shared empty string, for functions that return a reference to "no text".
inline const std::string STD_STRING_EMPTY;

namespace StringUtils {

/// printf-style formatting into a std::string. Output longer than 102,399 characters is cut;
/// returns the empty string when formatting fails or the working buffer cannot be allocated.
std::string format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// format() with an argument list the caller started (and ends).
std::string formatWithArguments(const char* format, va_list arguments);

/// True for the white-space code units: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
/// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool isUnicodeSpace(char16_t unit);

/// True for code units in the CJK ranges that a line may break before or after.
bool isCJKUnicode(char16_t unit);

/// True when the first `length` bytes of `text` are well-formed UTF-8 (overlong forms,
/// surrogates, code points above U+10FFFF and cut sequences are not).
bool isLegalUTF8String(const char* text, std::size_t length);

/// Converts well-formed UTF-8 to UTF-16 (code points above U+FFFF become surrogate pairs).
/// On success stores the units up to the first zero unit in `out` and returns true; on an
/// ill-formed or cut sequence returns false and leaves `out` unchanged. Empty input gives an
/// empty result.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);

/// Converts UTF-16 to UTF-8. Returns false, leaving `out` unchanged, on an unpaired surrogate.
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

/// Converts well-formed UTF-8 to UTF-32 (one unit per code point); false, `out` unchanged, on
/// an ill-formed or cut sequence.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& out);

/// Converts UTF-32 to UTF-8; false, `out` unchanged, on a surrogate or a value above U+10FFFF.
bool UTF32ToUTF8(const std::u32string& utf32, std::string& out);

/// The number of code points of `text` up to its first zero byte; 0 when that part is empty or
/// is not well-formed UTF-8.
long getCharacterCountInUTF8String(const std::string& text);

}  // namespace StringUtils
}  // namespace engine
