#pragma once

#include <map>
#include <string>
#include <vector>

namespace resource_builder {

/// One line of a builder source file, split into words, with its key=value words kept apart:
///   word word key=value key=value
/// A '#' at the start of a word starts a comment; blank lines are skipped by readSourceLines.
struct SourceLine {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
    std::map<std::string, std::string> values;

    /// "file:line: " for messages.
    std::string where() const;
    /// The value of `key`, or `fallback` when absent.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    /// The value of `key` as a number; `fallback` when absent; BuildError when not a number.
    double number_(const std::string& key, double fallback) const;
    /// The value of `key` as an integer; `fallback` when absent; BuildError when not one.
    int integer(const std::string& key, int fallback) const;
    /// Whether `key` is present.
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

/// Reads a source file into lines; BuildError when it cannot be read.
std::vector<SourceLine> readSourceLines(const std::string& path);

/// "1-8", "1-19/2" (every second), "1,5,9" or a mix separated by commas; BuildError otherwise.
std::vector<int> parseNumberList(const std::string& text, const SourceLine& line);

/// A name pattern with one printf-style integer conversion (%d, %03d, ...) filled in.
std::string formatFrameName(const std::string& pattern, int number);

}  // namespace resource_builder
