#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Locale-independent conversions between numbers and text, shared by the file formats of the
/// storage layer. Written numbers read back to exactly the same value.
namespace NumberText {

/// The shortest text that reads back as `value` ("0.1", "1e+30", "inf", "-inf", "nan").
std::string formatFloat(float value);
/// The shortest text that reads back as `value`.
std::string formatDouble(double value);

/// The whole of `text` read as a decimal 32-bit integer (optional "-"); nothing when the text
/// holds anything else or the number does not fit.
std::optional<int> parseInt(std::string_view text);
/// The whole of `text` read as a float ("nan", "inf" accepted); nothing otherwise.
std::optional<float> parseFloat(std::string_view text);
/// The whole of `text` read as a double ("nan", "inf" accepted); nothing otherwise.
std::optional<double> parseDouble(std::string_view text);

/// Like C atoi, without depending on the locale: leading white space, an optional sign, then
/// as many decimal digits as follow; 0 when there are none. Out-of-range values are clamped.
int leadingInt(const char* text);
/// Like C atof, without depending on the locale: the longest leading number after white
/// space and an optional sign; 0 when there is none.
double leadingDouble(const char* text);

}  // namespace NumberText
}  // namespace engine
