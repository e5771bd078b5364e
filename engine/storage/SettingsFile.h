#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace engine {

/// The bytes of a DATA setting (kept apart from texts so that the type survives).
struct SettingBytes {
    std::string bytes;
    bool operator==(const SettingBytes& other) const { return bytes == other.bytes; }
};

/// One stored setting: a flag, a 32-bit integer, a float, a double, a text or bytes.
using SettingValue = std::variant<bool, int, float, double, std::string, SettingBytes>;

/// Settings by key, in key order.
using SettingsMap = std::map<std::string, SettingValue>;

/// The file format of the settings store: UTF-8 text, one setting a line, each with its type,
/// so every value reads back exactly as it was stored:
///
///     copper-lark settings 1
///     int level 12
///     string player Ann%20Lee
///     end 2
///
/// Each line holds the type (bool, int, float, double, string, data), the key and the value,
/// separated by single spaces. Keys, texts and bytes are written with "%" and two hex digits
/// for "%", space and control bytes; numbers in their shortest exact form; flags as true and
/// false. The closing line counts the settings, so a cut file is recognised.
class SettingsFile {
public:
    /// Parses the bytes of a settings file into `settings` (cleared first). Every well-formed
    /// setting line is read even when others are not; returns false, describing every problem
    /// in `error` (malformed lines by number, a cut last line, a missing or wrong closing
    /// line), when anything is malformed. A file with another header gives no settings.
    static bool parse(const char* bytes, std::size_t size, SettingsMap& settings,
                      std::string& error);

    /// The text of a settings file holding `settings`.
    static std::string serialize(const SettingsMap& settings);
};

}  // namespace engine
