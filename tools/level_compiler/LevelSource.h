#pragma once

// A level's readable source: one text file per level, parameters as "key: value" lines and the
// board's maps drawn as character grids. resources/levels/README.md describes the format.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace level_compiler {

/// Bad source input, with the file and the line (1-based) it was found on.
class SourceError : public std::runtime_error {
public:
    SourceError(std::string file, int line, const std::string& message);
    const std::string& file() const { return _file; }
    int line() const { return _line; }
    /// "file:line: message".
    std::string describe() const;

private:
    std::string _file;
    int _line;
};

using Grid = std::vector<std::vector<std::int32_t>>;

/// One level as its source describes it, with the level-file member each value becomes.
struct LevelSource {
    int number = 0;
    std::string file;
    std::string title;                 ///< the first comment line, for the report
    std::string type;                  ///< one of the six level types
    Grid tiles;                        ///< "tileMap"
    Grid balls;                        ///< "crysMap" (empty when the source draws none)
    Grid tutorial;                     ///< "educMap"
    Grid marks;                        ///< "markMap"
    Grid hint1;                        ///< "suggestCord_step1": [column, row] pairs
    Grid hint2;                        ///< "suggestCord_step2"
    std::vector<std::int64_t> targets; ///< "scoreTargets" (empty: from the targets file)
    std::vector<std::string> ingredients;  ///< "ingredients"
    /// Scalar members in file order of the level file: name -> (value, written as text).
    std::map<std::string, std::pair<std::int64_t, bool>> scalars;
    /// Text members (collection-mode types).
    std::map<std::string, std::string> texts;
    /// The line of every key, for messages about the level as a whole.
    std::map<std::string, int> keyLines;

    std::int64_t scalar(const std::string& member, std::int64_t fallback = 0) const;
};

/// Parses a level source; `file` names it in messages and gives the level number
/// ("level_012.txt" is level 12). Throws SourceError on bad input.
LevelSource parseLevelSource(const std::string& file, const std::string& text);

/// `text` without the UTF-8 byte-order mark an editor may have saved before its first line.
std::string withoutByteOrderMark(const std::string& text);

/// The level number of a source file name "level_<n>.txt"; 0 when the name has another form.
int levelNumberOfFileName(const std::string& fileName);

/// The ball code of a ball-grid token ("3", "h2", "C", ...); -1 when unknown.
std::int32_t ballCodeOfToken(const std::string& token);
/// The cell kind of a tile-grid character; -1 when unknown.
std::int32_t cellKindOfCharacter(char c);
/// The grid character of a cell kind and the token of a ball code (the inverse tables, for
/// writing sources); '?' and "?" when none.
char characterOfCellKind(std::int32_t kind);
std::string tokenOfBallCode(std::int32_t code);

}  // namespace level_compiler
