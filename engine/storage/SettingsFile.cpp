#include "storage/SettingsFile.h"

#include "storage/NumberText.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kSettingsHeader = "copper-lark settings 1";
constexpr std::string_view kSettingsEnd = "end ";

// The type names, in the order of the alternatives of SettingValue.
constexpr std::string_view kSettingTypeNames[] = {"bool", "int", "float", "double", "string",
                                                  "data"};

bool settingsNeedsEscape(unsigned char c) { return c == '%' || c <= ' ' || c == 0x7F; }

std::string settingsEscape(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (settingsNeedsEscape(byte)) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int settingsHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool settingsUnescape(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (settingsNeedsEscape(byte)) return false;
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = settingsHexDigit(text[i + 1]);
        const int low = settingsHexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return true;
}

std::string settingsValueText(const SettingValue& value)
{
    switch (value.index()) {
    case 0: return std::get<bool>(value) ? "true" : "false";
    case 1: return std::to_string(std::get<int>(value));
    case 2: return NumberText::formatFloat(std::get<float>(value));
    case 3: return NumberText::formatDouble(std::get<double>(value));
    case 4: return settingsEscape(std::get<std::string>(value));
    default: return settingsEscape(std::get<SettingBytes>(value).bytes);
    }
}

bool settingsParseValue(std::string_view type, std::string_view text, SettingValue& value)
{
    if (type == "bool") {
        if (text != "true" && text != "false") return false;
        value = text == "true";
        return true;
    }
    if (type == "int") {
        const auto number = NumberText::parseInt(text);
        if (number) value = *number;
        return number.has_value();
    }
    if (type == "float") {
        const auto number = NumberText::parseFloat(text);
        if (number) value = *number;
        return number.has_value();
    }
    if (type == "double") {
        const auto number = NumberText::parseDouble(text);
        if (number) value = *number;
        return number.has_value();
    }
    std::string bytes;
    if (!settingsUnescape(text, bytes)) return false;
    if (type == "string") value = std::move(bytes);
    else if (type == "data") value = SettingBytes{std::move(bytes)};
    else return false;
    return true;
}

// Splits at the first space; false when there is none.
bool settingsSplit(std::string_view text, std::string_view& head, std::string_view& rest)
{
    const auto space = text.find(' ');
    if (space == std::string_view::npos) return false;
    head = text.substr(0, space);
    rest = text.substr(space + 1);
    return true;
}

std::vector<std::string_view> settingsLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.push_back(text.substr(start));  // an unterminated last line
            break;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
    return lines;
}

bool settingsParseLines(std::string_view text, SettingsMap& settings, std::string& error)
{
    if (text.empty() || text.back() != '\n') {
        error = "the file does not end with a complete line";
        return false;
    }
    const std::vector<std::string_view> lines = settingsLines(text);
    if (lines.front() != kSettingsHeader) {
        error = "unknown header";
        return false;
    }
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view type, rest, key, valueText;
        std::string keyBytes;
        SettingValue value;
        if (!settingsSplit(lines[i], type, rest) || !settingsSplit(rest, key, valueText) ||
            !settingsUnescape(key, keyBytes) || !settingsParseValue(type, valueText, value)) {
            error = "malformed setting on line " + std::to_string(i + 1);
            return false;
        }
        settings[std::move(keyBytes)] = std::move(value);
    }
    const std::string_view last = lines.back();
    const auto count = lines.size() < 2 || last.substr(0, kSettingsEnd.size()) != kSettingsEnd
                           ? std::nullopt
                           : NumberText::parseInt(last.substr(kSettingsEnd.size()));
    if (!count || *count < 0 || std::size_t(*count) != lines.size() - 2) {
        error = "the closing line is missing or does not match";
        return false;
    }
    return true;
}

}  // namespace

bool SettingsFile::parse(const char* bytes, std::size_t size, SettingsMap& settings,
                         std::string& error)
{
    settings.clear();
    error.clear();
    if (!bytes) size = 0;
    if (settingsParseLines(std::string_view(bytes ? bytes : "", size), settings, error)) {
        return true;
    }
    settings.clear();
    return false;
}

std::string SettingsFile::serialize(const SettingsMap& settings)
{
    std::string text(kSettingsHeader);
    text += '\n';
    for (const auto& [key, value] : settings) {
        text += kSettingTypeNames[value.index()];
        text += ' ';
        text += settingsEscape(key);
        text += ' ';
        text += settingsValueText(value);
        text += '\n';
    }
    text += kSettingsEnd;
    text += std::to_string(settings.size());
    text += '\n';
    return text;
}

}  // namespace engine
