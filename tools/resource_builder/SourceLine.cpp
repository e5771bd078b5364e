/*
 * Parses builder source text into words and key=value settings, and reads the settings back as
 * checked text or numbers. Each accessor notes the key it was asked for in a set shared by copies
 * of the line, and the final check reports a setting that is missing from that set, so it belongs
 * after the last read. Two helpers expand number lists and fill numbers into name patterns.
 */
#include "SourceLine.h"

#include "BuildError.h"

#include "InputFile.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace resource_builder {

std::string SourceLine::where() const { return file + ":" + std::to_string(number) + ": "; }

std::string SourceLine::text(const std::string& key, const std::string& fallback) const
{
    // Noted even when the key is absent; the set sits behind a pointer, so a const accessor can
    // add to it.
    asked->insert(key);
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

double SourceLine::number_(const std::string& key, double fallback) const
{
    asked->insert(key);
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    char* end = nullptr;
    // end stops at the first character not read, so "12px" fails below. An empty value leaves it
    // at the terminator and needs its own test.
    const double value = std::strtod(found->second.c_str(), &end);
    // "nan" and "inf" read as numbers, but no length, size or count can take them.
    if (found->second.empty() || *end != '\0' || !std::isfinite(value)) {
        throw BuildError(where() + key + "=" + found->second + " is not a number");
    }
    return value;
}

int SourceLine::integer(const std::string& key, int fallback) const
{
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    // Goes through double, so "1e3" reads as 1000 and "2.0" as 2, while 2.5 is refused.
    const double value = number_(key, fallback);
    // Checked before the conversion: one from beyond the range of int is undefined.
    if (value < kLow || value > kHigh || value != std::trunc(value)) {
        throw BuildError(where() + key + " must be a whole number from " + std::to_string(kLow) + " to " +
                         std::to_string(kHigh));
    }
    return static_cast<int>(value);
}

void SourceLine::requireAllSettingsRead(const std::string& why) const
{
    // The map is sorted, so the first key reported is the first by name, not by place on the line.
    for (const auto& entry : values) {
        if (asked->count(entry.first) == 0) throw BuildError(where() + "unknown or unused setting '" + entry.first + "' (" + why + ")");
    }
}

std::vector<SourceLine> readSourceLines(const std::string& path)
{
    std::string content, reason;
    const tool_support::ExitStatus status = tool_support::readInputFile(path, content, reason);
    if (status == tool_support::kBadInput) throw BuildError(path + ": cannot be read (" + reason + ")");
    if (status != tool_support::kSuccess) throw OutputError(path + ": cannot be read (" + reason + ")");
    std::istringstream in(content);
    std::vector<SourceLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank lines are dropped, so messages give the line's place in the file.
        ++number;
        // A '#' that starts a word starts a comment ("fill=#ff0000" is a value).
        for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
            if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
                text.erase(hash);
                break;
            }
        }
        SourceLine line;
        line.file = path;
        line.number = number;
        std::istringstream words(text);
        std::string word;
        while (words >> word) {
            // Splits at the first '=', so "a=b=c" has the value "b=c"; a word starting with '='
            // stays a word, and a repeated key keeps its last value.
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos && equals > 0) {
                line.values[word.substr(0, equals)] = word.substr(equals + 1);
            } else {
                line.words.push_back(word);
            }
        }
        if (!line.words.empty() || !line.values.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

namespace {
namespace source_line {

int readWholeNumber(const std::string& text, const SourceLine& line)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 99999) {
        throw BuildError(line.where() + "'" + text + "' is not a frame number");
    }
    return static_cast<int>(value);
}

}  // namespace source_line
}  // namespace

// Each comma part is cut at its slash first, then at its dash: "1-8/3" gives step 3 and range 1 to
// 8, so 1, 4, 7. Order and duplicates are kept.
std::vector<int> parseNumberList(const std::string& text, const SourceLine& line)
{
    using source_line::readWholeNumber;
    std::vector<int> numbers;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        int step = 1;
        const std::size_t slash = part.find('/');
        if (slash != std::string::npos) {
            step = readWholeNumber(part.substr(slash + 1), line);
            part.erase(slash);
            // A step of 0 would keep the range loop below from ending.
            if (step == 0) throw BuildError(line.where() + "a step of 0");
        }
        // Numbers have no minus sign here: "-3" splits into an empty first number, which is
        // refused.
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            numbers.push_back(readWholeNumber(part, line));
            continue;
        }
        const int first = readWholeNumber(part.substr(0, dash), line);
        const int last = readWholeNumber(part.substr(dash + 1), line);
        if (last < first) throw BuildError(line.where() + "range '" + part + "' runs backwards");
        for (int n = first; n <= last; n += step) numbers.push_back(n);
    }
    if (numbers.empty()) throw BuildError(line.where() + "empty number list");
    return numbers;
}

// "walk_%03d" with 7 gives "walk_007". A pattern without a conversion it accepts comes back
// unchanged, so every number then gives the same name.
std::string formatFrameName(const std::string& pattern, int number)
{
    const std::size_t percent = pattern.find('%');
    if (percent == std::string::npos) return pattern;
    const std::size_t d = pattern.find('d', percent);
    if (d == std::string::npos) return pattern;
    // Only a zero-padded width is allowed between '%' and 'd'.
    const std::string width = pattern.substr(percent + 1, d - percent - 1);
    if (width.find_first_not_of("0123456789") != std::string::npos || width.size() > 2) return pattern;
    std::string digits = std::to_string(number);
    const std::size_t wanted = width.empty() ? 0 : std::size_t(std::stoi(width));
    if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
    return pattern.substr(0, percent) + digits + pattern.substr(d + 1);
}

}  // namespace resource_builder
