/*
 * Converts numbers to text and back. The format functions and the strict parsers rest on to_chars
 * and from_chars, and a strict parser gives no value unless the whole text is one number. The
 * leading functions instead read as much of the front as forms a number and give zero when nothing
 * does.
 */
#include "storage/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace engine {
namespace NumberText {

namespace {
namespace number_text {

template <typename Number>
std::string formatShortest(Number value)
{
    // Without a precision, to_chars writes the shortest text that reads back as the same value, so
    // 0.1f gives "0.1"; 64 bytes are ample for that.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename Number>
std::optional<Number> parseWhole(std::string_view text)
{
    // from_chars refuses a leading "+", so one is dropped here; the next test refuses "++1".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}


}  // namespace number_text
}  // namespace

std::string formatFloat(float value) { return number_text::formatShortest(value); }

std::string formatDouble(double value) { return number_text::formatShortest(value); }

std::optional<int> parseInt(std::string_view text)
{
    if (!text.empty() && text.front() == '+') return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops before the end and is refused, as is a number outside int.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> parseFloat(std::string_view text) { return number_text::parseWhole<float>(text); }

std::optional<double> parseDouble(std::string_view text) { return number_text::parseWhole<double>(text); }

int leadingInt(const char* text)
{
    if (!text) return 0;
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // Capped at 2147483648, so long digit runs cannot overflow; negated, that is exactly
        // INT_MIN, and the clamp below turns the positive one into INT_MAX.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (*text - '0'), std::int64_t(INT_MAX) + 1);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

double leadingDouble(const char* text)
{
    if (!text) return 0.0;
    // strtod in the C locale: the same syntax as atof (hexadecimal, inf, nan), whatever locale
    // the program runs in; overflow gives infinity, underflow zero.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, cLocale);
}

}  // namespace NumberText
}  // namespace engine
