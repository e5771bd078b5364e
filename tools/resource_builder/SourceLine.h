#pragma once

#include <map>
#include <memory>
#include <set>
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
    /// The keys asked for through the accessors below. Copies of a line share it, so a setting
    /// read for any one picture of a sequence counts as read.
    std::shared_ptr<std::set<std::string>> asked = std::make_shared<std::set<std::string>>();

    /// "file:line: " for messages.
    std::string where() const;
    /// The value of `key`, or `fallback` when absent.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    /// The value of `key` as a number; `fallback` when absent; BuildError when not a finite number.
    double number_(const std::string& key, double fallback) const;
    /// The value of `key` as an integer; `fallback` when absent; BuildError when not one or beyond int.
    int integer(const std::string& key, int fallback) const;
    /// Whether `key` is present.
    bool has(const std::string& key) const
    {
        asked->insert(key);
        return values.count(key) != 0;
    }
    /// BuildError "file:line: unknown setting 'key' (`why`)" for the first setting that nothing
    /// asked for (a misspelt or unsupported key, which would be ignored otherwise).
    void requireAllSettingsRead(const std::string& why) const;
};

/// Reads a source file into lines; BuildError when it is missing or not a file, OutputError
/// when reading it fails part way.
std::vector<SourceLine> readSourceLines(const std::string& path);

/// "1-8", "1-19/2" (every second), "1,5,9" or a mix separated by commas; BuildError otherwise.
std::vector<int> parseNumberList(const std::string& text, const SourceLine& line);

/// A name pattern with one printf-style integer conversion (%d, %03d, ...) filled in.
std::string formatFrameName(const std::string& pattern, int number);

}  // namespace resource_builder
