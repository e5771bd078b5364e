/*
 * Turns a settings map into lines of text and back. serialize writes a header, one line for each
 * entry and a closing count; parse checks the header, sends each line through parseLine into the
 * map, and collects the malformed lines and a missing or wrong ending into one error text. Fields
 * are divided by spaces and lines by line feeds, so both directions depend on escape keeping those
 * bytes out of keys and values, and on unescape refusing them.
 */
#include "storage/SettingsFile.h"

#include "storage/NumberText.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

namespace {
namespace settings_file {

constexpr std::string_view kSettingsHeader = "copper-lark settings 1";
// The space belongs to the mark, so a bare "end" is not taken for a closing line.
constexpr std::string_view kSettingsEnd = "end ";

// The type names, in the order of the alternatives of SettingValue.
constexpr std::string_view kSettingTypeNames[] = {"bool", "int", "float", "double", "string",
                                                  "data"};

// Takes an unsigned char so that UTF-8 bytes from 0x80 up stay readable; as negative chars they
// would pass the "<= ' '" test.
bool needsEscape(unsigned char c) { return c == '%' || c <= ' ' || c == 0x7F; }

std::string escape(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            escaped += '%';
            // High half first: a line feed, 0x0A, becomes "%0A", and "50%" becomes "50%25".
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // escape writes capitals only; small letters are accepted on reading.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// On failure `out` may hold the part decoded so far, so callers must drop it.
bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            // A byte that escape would have encoded cannot stand raw. This also catches extra
            // fields: in "string k a b" the value is "a b", and its space is refused.
            if (needsEscape(byte)) return false;
            out += text[i];
            continue;
        }
        // Both digits must be there: "a%2" fails, as 1 + 2 reaches its size of 3, while "a%20"
        // passes.
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high << 4 | low);
        // Skips the two digits; the loop's own step skips the "%".
        i += 2;
    }
    return true;
}

std::string settingsValueText(const SettingValue& value)
{
    // The case numbers are the positions of the alternatives in SettingValue. Reordering those
    // means changing this switch and kSettingTypeNames together.
    switch (value.index()) {
    case 0: return std::get<bool>(value) ? "true" : "false";
    case 1: return std::to_string(std::get<int>(value));
    case 2: return NumberText::formatFloat(std::get<float>(value));
    case 3: return NumberText::formatDouble(std::get<double>(value));
    case 4: return escape(std::get<std::string>(value));
    default: return escape(std::get<SettingBytes>(value).bytes);
    }
}

// `value` is assigned only on success, and the type name alone decides which alternative it holds,
// so "float 1" never turns into an int.
bool parseValue(std::string_view type, std::string_view text, SettingValue& value)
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
    if (!unescape(text, bytes)) return false;
    if (type == "string") value = std::move(bytes);
    else if (type == "data") value = SettingBytes{std::move(bytes)};
    else return false;
    return true;
}

// Splits at the first space; false when there is none.
bool split(std::string_view text, std::string_view& head, std::string_view& rest)
{
    const auto space = text.find(' ');
    if (space == std::string_view::npos) return false;
    // Either part may be empty. An empty text is stored as "string name " with its trailing space,
    // and the second split then yields an empty value.
    head = text.substr(0, space);
    rest = text.substr(space + 1);
    return true;
}

// The views point into `text`. A final line feed adds no empty line, so "a\nb\n" gives two lines,
// which the closing count relies on; empty lines in between are kept, so numbering stays true.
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

// Reads one setting line into `settings`; false when it is malformed.
bool parseLine(std::string_view line, SettingsMap& settings)
{
    std::string_view type, rest, key, valueText;
    std::string keyBytes;
    SettingValue value;
    // The order matters, since each step works on what the one before it produced.
    if (!split(line, type, rest) || !split(rest, key, valueText) ||
        !unescape(key, keyBytes) || !parseValue(type, valueText, value)) {
        return false;
    }
    // Reached only by a fully valid line; a repeated key takes the later value.
    settings[std::move(keyBytes)] = std::move(value);
    return true;
}

// "malformed settings on lines 3, 7 and 2 more": at most kListedLines numbers.
std::string badLinesText(const std::vector<std::size_t>& badLines)
{
    constexpr std::size_t kListedLines = 8;
    std::string text = badLines.size() == 1 ? "malformed setting on line " : "malformed settings on lines ";
    for (std::size_t i = 0; i < badLines.size() && i < kListedLines; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(badLines[i]);
    }
    // Ten bad lines give eight numbers and " and 2 more".
    if (badLines.size() > kListedLines) text += " and " + std::to_string(badLines.size() - kListedLines) + " more";
    return text;
}

void addProblem(std::string& error, const std::string& problem)
{
    if (!error.empty()) error += "; ";
    error += problem;
}

// Reads every well-formed setting of the file; describes everything else in `error`.
bool parseLines(std::string_view text, SettingsMap& settings, std::string& error)
{
    const std::vector<std::string_view> lines = settingsLines(text);
    if (lines.empty() || lines.front() != kSettingsHeader) {
        error = "unknown header";
        return false;
    }
    // back() is allowed here because a header was found, so the text is not empty.
    const bool lastLineComplete = text.back() == '\n';
    std::vector<std::size_t> badLines;
    bool closed = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (last && !lastLineComplete) break;  // a line cut short is never trusted
        // Only the last line can close the file. An "end 2" further up goes to parseLine, which
        // lacks a third field and reports it as malformed.
        if (last && lines[i].substr(0, kSettingsEnd.size()) == kSettingsEnd) {
            const auto count = NumberText::parseInt(lines[i].substr(kSettingsEnd.size()));
            // The header and the closing line are not counted: four lines need "end 2". Malformed
            // lines do count, so a bad line alone does not raise a second problem. The sign is
            // tested before the cast to an unsigned type.
            closed = count && *count >= 0 && std::size_t(*count) == lines.size() - 2;
            break;
        }
        if (!parseLine(lines[i], settings)) badLines.push_back(i + 1);
    }
    if (!badLines.empty()) addProblem(error, badLinesText(badLines));
    if (!lastLineComplete) addProblem(error, "the file does not end with a complete line");
    // A cut last line leaves `closed` false, so it is reported with both messages.
    if (!closed) addProblem(error, "the closing line is missing or does not match");
    return error.empty();
}

}  // namespace settings_file
}  // namespace

bool SettingsFile::parse(const char* bytes, std::size_t size, SettingsMap& settings,
                         std::string& error)
{
    settings.clear();
    error.clear();
    // Null bytes read as an empty text, which fails with "unknown header".
    if (!bytes) size = 0;
    return settings_file::parseLines(std::string_view(bytes ? bytes : "", size), settings, error);
}

std::string SettingsFile::serialize(const SettingsMap& settings)
{
    std::string text(settings_file::kSettingsHeader);
    text += '\n';
    for (const auto& [key, value] : settings) {
        // The variant's index picks the name, which parseValue later maps back to the same
        // alternative.
        text += settings_file::kSettingTypeNames[value.index()];
        text += ' ';
        text += settings_file::escape(key);
        text += ' ';
        text += settings_file::settingsValueText(value);
        text += '\n';
    }
    text += settings_file::kSettingsEnd;
    // Matches the number of setting lines, as each key in the map produces exactly one.
    text += std::to_string(settings.size());
    text += '\n';
    return text;
}

}  // namespace engine
