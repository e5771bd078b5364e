#pragma once

// The whole level set: every source under a folder, the map's locations and the measured score
// targets, compiled into the files the game reads.
//
//   resources/levels/level_<n>.txt   one level each
//   resources/levels/locations.txt   "id from to lock" per map location, in map order
//   resources/levels/targets.txt     "level star1 star2 star3" per level, written by level_bot

#include "LevelSource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace level_compiler {

struct Location {
    int id = 0;
    int from = 0;
    int to = 0;
    int lock = 0;
};

struct LevelSet {
    std::map<int, LevelSource> levels;  ///< by level number
    std::vector<Location> locations;
};

/// I/O failure (a file that cannot be read or written).
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An input path that names no readable file (missing, a folder): bad input, as a bad source is.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads every level source, the locations and the targets of `folder`. Levels without targets
/// in their source take those of the targets file. Throws SourceError on bad input (including a
/// level number twice, a gap in the numbers, a level without targets and a location that does
/// not cover the set), InputError when `folder` or one of its files is missing or not of its
/// kind, and IoError when a file cannot be read. With `requireTargets` false, a
/// level without targets keeps an empty list (the bot measures them).
LevelSet readLevelSet(const std::string& folder, bool requireTargets = true);

/// Reads one file whole; throws InputError when `path` is missing or a folder, IoError when
/// reading fails part way.
std::string readFile(const std::string& path);

/// The JSON text of a level file (pretty-printed, four-space indentation).
std::string levelJson(const LevelSource& level);

/// The configuration text: `base` (a JSON object; "{}" when empty) with "all_levels" and
/// "location" set from the set. Throws SourceError (naming `baseName`) when the base is not a
/// JSON object.
std::string configurationJson(const LevelSet& set, const std::string& base, const std::string& baseName);

/// Checks that the game's level loader accepts the level's JSON; throws SourceError naming the
/// source when it does not.
void checkLoads(const LevelSource& level, const std::string& json);

/// Writes the enciphered level files ("LevelData/OLD/Game_level_<n>.txt") and
/// "constantdata.json" under `outputRoot`, as a whole: when any file cannot be written, none is
/// replaced. Throws IoError.
void writeLevelSet(const LevelSet& set, const std::string& configuration, const std::string& outputRoot);

/// Parses a targets file's text: level -> three targets. Throws SourceError (also for a level
/// given on two lines).
std::map<int, std::vector<std::int64_t>> parseTargets(const std::string& file, const std::string& text);
/// The text of a targets file for `targets`.
std::string targetsText(const std::map<int, std::vector<std::int64_t>>& targets);

}  // namespace level_compiler
