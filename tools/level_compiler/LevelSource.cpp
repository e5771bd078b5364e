/*
 * Turns the text of one level source into a LevelSource, and converts between map symbols and
 * numeric codes in both directions. parseLevelSource starts an empty level and hands it to a
 * Parser, which goes through the text line by line, looks up each key in one rule table and stores
 * its value under the level-file member that the rule names. Indented lines become rows of the map
 * whose key came last. Checks that involve several keys wait until the whole text is read, because
 * keys may come in any order. The first bad input ends the parse with a SourceError that carries
 * file and line.
 */
#include "LevelSource.h"

#include "board/BubbleCell.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

namespace level_compiler {

// The base class gets the bare message, so what() holds no position; file and line are kept apart
// until describe() joins them.
SourceError::SourceError(std::string file, int line, const std::string& message)
    : std::runtime_error(message), _file(std::move(file)), _line(line)
{
}

// Gives the form "file:line: message", for instance level_7.txt:12: unknown key "mvoes".
std::string SourceError::describe() const
{
    return _file + ":" + std::to_string(_line) + ": " + what();
}

// Looks up by level-file member ("moveLimit"), not by source key ("moves"). Each entry is a pair:
// the number, then a flag that is true for values the parser stores as text. Only the number is
// returned here.
std::int64_t LevelSource::scalar(const std::string& member, std::int64_t fallback) const
{
    const auto found = scalars.find(member);
    return found == scalars.end() ? fallback : found->second.first;
}

namespace {
namespace source_format {

// Cell kinds by grid character. Kinds 2 and 12 draw and play as 1; portals need pairing data
// the level file does not carry, so they have no character.
struct CellCharacter {
    char character;
    std::int32_t kind;
};
// Both lookup directions scan this table and take the first match, so a character or a kind must
// not appear twice. The letters are separate from the ball tokens below: "R" in a tile map is kind
// 23, while "R" in a ball map is the piece 2000.
constexpr CellCharacter kCells[] = {
    {'_', 0},  {'.', 1},  {'j', 3},  {'J', 4},  {'a', 5},  {'#', 6},  {'k', 7},  {'K', 8},
    {'b', 9},  {'B', 10}, {'i', 11}, {'s', 13}, {'t', 14}, {'T', 15}, {'S', 16}, {'u', 17},
    {'U', 18}, {'g', 19}, {'X', 20}, {'h', 21}, {'H', 22}, {'R', 23}, {'w', 24}, {'p', 25},
    {'d', 26}, {'r', 27}, {'m', 28}, {'Y', 29}, {'y', 30}, {'n', 31},
};

// The piece "R": a big rune, whose 2 x 2 block starts at its cell.
constexpr std::int32_t kBigRunePiece = 2000;

// Ball tokens without a colour.
struct BallToken {
    const char* token;
    std::int32_t code;
};
// Upper and lower case differ: "F" is code 12 here, while "f2" is a coloured token with code 1002.
// These codes stay clear of the plain colours 1 to 6 and of the coloured ranges, so a code leads
// back to one token.
constexpr BallToken kPlainTokens[] = {
    {".", 0},  {"I", 8},  {"J", 9},   {"W", 11},   {"F", 12},  {"D", 16},
    {"K", 17}, {"P", 18}, {"G", 19},  {"C", 555},  {"R", kBigRunePiece},
};
// Ball tokens of a letter and a colour digit 1..6: code = base + colour.
struct ColouredToken {
    char letter;
    std::int32_t base;
};
// "x4" gives 200 + 4 = 204. The bases lie at least 50 apart and a colour adds at most 6, so the
// ranges cannot overlap; a new base has to keep that distance for tokenOfBallCode to find the
// right letter.
constexpr ColouredToken kColouredTokens[] = {
    {'h', 100}, {'v', 150}, {'x', 200}, {'t', 300}, {'q', 400}, {'m', 450}, {'f', 1000},
};

// Bounds the rows and columns of a map as well as hint coordinates, which run from 0 to 8. The
// message in gridRow spells out "9 x 9" by itself and has to change together with this value.
constexpr int kMaxSide = 9;

// Selects how a value is read. Tiles, Balls and Marks are drawn on indented lines and go through
// gridRow; the other kinds sit on the key's own line and go through scalarValue.
enum class ValueKind { Integer, Text, Flag, Type, Targets, Tiles, Balls, Marks, Hint, Numbers, ColourGoal, NamedGoal };

// Ties a source key to its reading and its place in the level file. The list of names is filled
// for NamedGoal rules alone, the one kind that consults it.
struct KeyRule {
    const char* key;
    ValueKind kind;
    const char* member;        // level-file member (the count member of a goal)
    const char* secondMember;  // the colour or name member of a goal
    std::vector<std::string> names;  // allowed names of a named goal
};

// A new key of an existing single-line kind needs just a row here. A new map also needs a branch
// in gridOf, which treats a key it does not name as "marks".
const std::vector<KeyRule>& keys()
{
    // Built on the first call and kept until the program ends, so the KeyRule pointers handed out
    // by findKey stay valid throughout a parse.
    static const std::vector<KeyRule> table = {
        {"type", ValueKind::Type, "type", nullptr, {}},
        {"moves", ValueKind::Integer, "moveLimit", nullptr, {}},
        {"time", ValueKind::Text, "timeLimit", nullptr, {}},
        {"colours", ValueKind::Integer, "numberOfColours", nullptr, {}},
        {"targets", ValueKind::Targets, "scoreTargets", nullptr, {}},
        {"tiles", ValueKind::Tiles, "tileMap", nullptr, {}},
        {"balls", ValueKind::Balls, "crysMap", nullptr, {}},
        {"tutorial", ValueKind::Balls, "educMap", nullptr, {}},
        {"marks", ValueKind::Marks, "markMap", nullptr, {}},
        {"hint1", ValueKind::Hint, "suggestCord_step1", nullptr, {}},
        {"hint2", ValueKind::Hint, "suggestCord_step2", nullptr, {}},
        {"ingredients", ValueKind::Numbers, "ingredients", nullptr, {}},
        {"ingredients_on_screen", ValueKind::Integer, "numIngredientsOnScreen", nullptr, {}},
        {"ingredient_density", ValueKind::Text, "ingredientSpawnDensity", nullptr, {}},
        {"time_bombs", ValueKind::Flag, "bombGen", nullptr, {}},
        {"bomb_timer", ValueKind::Text, "bombTimer", nullptr, {}},
        {"question_balls", ValueKind::Flag, "questballGen", nullptr, {}},
        {"colour_pots", ValueKind::Flag, "colorPotGen", nullptr, {}},
        {"coloured_crystals", ValueKind::Flag, "rainbowGen", nullptr, {}},
        {"reflectors", ValueKind::Flag, "reflectGen", nullptr, {}},
        {"swirl_period", ValueKind::Integer, "swirlPeriod", nullptr, {}},
        {"swirl_count", ValueKind::Text, "multiSwirlCount", nullptr, {}},
        {"goal_colour", ValueKind::ColourGoal, "collectionModeCrystalsTotal", "collectionModeCrystalsColor", {}},
        {"goal_colour2", ValueKind::ColourGoal, "collectionModeCrystalsTotal2", "collectionModeCrystalsColor2", {}},
        {"goal_combination", ValueKind::NamedGoal, "collectionModeMixesTotal", "collectionModeMixesType",
         {"4+4", "4+5", "4+T", "T+T", "5+5"}},
        {"goal_special", ValueKind::NamedGoal, "collectionModeActivatedCrystalsTotal",
         "collectionModeActivatedCrystalsType", {"stripe", "bomb", "superbomb"}},
        {"goal_obstacle", ValueKind::NamedGoal, "collectionModeBlocksTotal", "collectionModeBlocksType",
         {"back", "antimove", "blocked", "infection", "antifreez"}},
        {"goal_turn_score", ValueKind::Text, "collectionModeScoresInTurn", nullptr, {}},
    };
    return table;
}

// Matches the exact spelling, case included, and returns null for an unknown key. finish() uses
// the result for "goal_colour" and "goal_colour2" without a null test, so those two rows must
// remain in the table.
const KeyRule* findKey(const std::string& key)
{
    for (const KeyRule& rule : keys()) {
        if (key == rule.key) return &rule;
    }
    return nullptr;
}

// The casts are needed because isspace is undefined for negative char values, which bytes above
// 127 can be. For text of nothing but spaces the first loop runs up to the end, the second does
// not start, and the result is empty.
std::string trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Splits at runs of white space, so columns may be padded freely: "1   h2" gives the same two
// words as "1 h2". Empty text gives an empty list, which the callers catch through their count
// checks.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Works through one source and writes straight into the caller's level, which must outlive the
// parser. Maps, targets, hints and ingredients are appended to, so each parse needs a fresh level.
// The level's keyLines serves twice: it reveals repeated keys, and it gives the later checks a
// line to report.
class Parser {
public:
    Parser(const std::string& file, LevelSource& level) : _file(file), _level(level) {}

    // Callers rely on this not returning: parse(), for example, uses the rule right after
    // reporting a null one.
    [[noreturn]] void fail(int line, const std::string& message) const { throw SourceError(_file, line, message); }

    // Accepts the text only when strtoll consumes all of it, so "12a" and "1 2" fail. errno is
    // cleared first because strtoll sets it on overflow but does not reset it on success. Both
    // bounds are inclusive.
    std::int64_t number(int line, const std::string& text, std::int64_t low, std::int64_t high) const
    {
        char* end = nullptr;
        errno = 0;
        const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || value < low || value > high) {
            fail(line, "\"" + text + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
        }
        return value;
    }

    // The order of the tests matters. "#" in the first column marks a comment, yet the same
    // character is a cell kind in a tile map, so a row that starts with it is told apart by its
    // indentation. Blank lines are dealt with before the indentation test, and what remains must
    // be a key.
    void parse(const std::string& text)
    {
        std::istringstream in(withoutByteOrderMark(text));
        std::string raw;
        int lineNumber = 0;
        const KeyRule* grid = nullptr;
        int gridLine = 0;
        while (std::getline(in, raw)) {
            ++lineNumber;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            if (!raw.empty() && raw[0] == '#') {
                // The first comment line with any text becomes the title. A bare "#" leaves it
                // empty, so the next comment line can still supply it.
                if (_level.title.empty()) _level.title = trim(raw.substr(1));
                continue;
            }
            const std::string line = trim(raw);
            // A blank line closes the current map, so a map cannot have one in its middle: the
            // next indented line would be refused as belonging to no map.
            if (line.empty()) {
                grid = nullptr;
                continue;
            }
            // raw[0] exists here, since a line that is not blank after trimming has at least one
            // character. The trimmed line is passed on, so the depth of the indentation does not
            // shift any cells.
            if (std::isspace(static_cast<unsigned char>(raw[0]))) {
                if (grid == nullptr) fail(lineNumber, "an indented line belongs to no map");
                gridRow(*grid, lineNumber, line);
                continue;
            }
            grid = nullptr;
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) fail(lineNumber, "expected \"key: value\"");
            const std::string key = trim(line.substr(0, colon));
            const std::string value = trim(line.substr(colon + 1));
            const KeyRule* rule = findKey(key);
            if (rule == nullptr) fail(lineNumber, "unknown key \"" + key + "\"");
            // Without this check a second "targets" or map would add to the first one, and a
            // second single number would silently replace it.
            if (_level.keyLines.count(key) != 0) fail(lineNumber, "key \"" + key + "\" is given twice");
            _level.keyLines[key] = lineNumber;
            // A map key just opens the map. Its rows arrive on later passes of the loop through
            // the grid pointer, which the next key or blank line resets.
            if (isGrid(rule->kind)) {
                if (!value.empty()) fail(lineNumber, "the map \"" + key + "\" is drawn on the lines below its key");
                grid = rule;
                gridLine = lineNumber;
                continue;
            }
            scalarValue(*rule, lineNumber, value);
        }
        (void)gridLine;
        // Runs after the last line because its checks compare keys with each other, such as a goal
        // colour with "colours", whichever was written first.
        finish(lineNumber);
    }

private:
    static bool isGrid(ValueKind kind)
    {
        return kind == ValueKind::Tiles || kind == ValueKind::Balls || kind == ValueKind::Marks;
    }

    // Chooses by the key's name, because "balls" and "tutorial" share one value kind and could not
    // be told apart by it.
    Grid& gridOf(const KeyRule& rule)
    {
        const std::string key = rule.key;
        if (key == "tiles") return _level.tiles;
        if (key == "balls") return _level.balls;
        if (key == "tutorial") return _level.tutorial;
        return _level.marks;
    }

    // Ball rows are tokens separated by spaces, since a token may have two characters. Tile and
    // mark rows use one character per cell without separators, so a space inside such a row fails
    // as an unknown code. Real codes are 0 or more, which leaves -1 free to mean unknown.
    void gridRow(const KeyRule& rule, int line, const std::string& text)
    {
        std::vector<std::int32_t> row;
        if (rule.kind == ValueKind::Balls) {
            for (const std::string& token : words(text)) {
                const std::int32_t code = ballCodeOfToken(token);
                if (code < 0) fail(line, "unknown ball code \"" + token + "\"");
                row.push_back(code);
            }
        } else {
            for (char c : text) {
                std::int32_t code = -1;
                if (rule.kind == ValueKind::Tiles) {
                    code = cellKindOfCharacter(c);
                } else {
                    code = c == '.' ? 0 : c == 'v' ? 1 : c == 'x' ? 2 : -1;
                }
                if (code < 0) fail(line, std::string("unknown cell code '") + c + "'");
                row.push_back(code);
            }
        }
        Grid& grid = gridOf(rule);
        // Comparing with the first row keeps the map rectangular, so later code may take the first
        // row's width for all of them.
        if (!grid.empty() && grid.front().size() != row.size()) {
            fail(line, "ragged map: this row has " + std::to_string(row.size()) + " cells, the first row " +
                           std::to_string(grid.front().size()));
        }
        // The size is tested before the row is added, so nine rows pass and the tenth fails. The
        // width test matters for the first row, which has no earlier row to be compared with.
        if (grid.size() >= static_cast<std::size_t>(kMaxSide) || row.size() > static_cast<std::size_t>(kMaxSide)) {
            fail(line, "the board is larger than 9 x 9 cells");
        }
        grid.push_back(std::move(row));
    }

    // Single-number kinds read the whole value, so a stray second word makes number() fail; the
    // kinds with several parts read the split words and check how many there are. Map kinds do not
    // come here, as parse() has already sent them to gridRow.
    void scalarValue(const KeyRule& rule, int line, const std::string& value)
    {
        const std::vector<std::string> parts = words(value);
        switch (rule.kind) {
        case ValueKind::Type: {
            static const std::set<std::string> kTypes = {"move", "clear", "time", "ingrid", "puzzle", "collect"};
            if (kTypes.count(value) == 0) fail(line, "unknown level type \"" + value + "\"");
            _level.type = value;
            break;
        }
        // These two kinds share reading and range and differ only in the stored flag, which is
        // true for Text.
        case ValueKind::Integer:
        case ValueKind::Text:
            // Every count starts at 1: the game reads a 0 as not given and puts its own default in
            // its place (a swirl every 7 turns, generated time bombs at 15), or plays it as it
            // stands (placed time bombs that go off on the first move).
            _level.scalars[rule.member] = {number(line, value, 1, 100000000), rule.kind == ValueKind::Text};
            // No key sets this member by itself; it comes along with the period.
            if (std::string(rule.key) == "swirl_period") _level.scalars["isSwirlActive"] = {1, false};
            break;
        case ValueKind::Flag:
            _level.scalars[rule.member] = {number(line, value, 0, 1), false};
            break;
        case ValueKind::Targets:
            if (parts.size() != 3) fail(line, "\"targets\" needs three scores");
            for (const std::string& part : parts) _level.targets.push_back(number(line, part, 1, 100000000));
            if (!std::is_sorted(_level.targets.begin(), _level.targets.end())) fail(line, "the targets must rise");
            break;
        // A hint cell is stored column first, the reverse of the maps, which are indexed row
        // first. "3,4 3,5" gives a distance of 0 + 1 = 1 and passes; the diagonal "3,4 4,5" gives
        // 2 and fails. The count is checked before the distance, so both cells exist when they are
        // compared.
        case ValueKind::Hint: {
            Grid& hint = std::string(rule.key) == "hint1" ? _level.hint1 : _level.hint2;
            for (const std::string& part : parts) {
                const std::size_t comma = part.find(',');
                if (comma == std::string::npos) fail(line, "a hint cell is written \"column,row\"");
                hint.push_back({static_cast<std::int32_t>(number(line, part.substr(0, comma), 0, kMaxSide - 1)),
                                static_cast<std::int32_t>(number(line, part.substr(comma + 1), 0, kMaxSide - 1))});
            }
            if (hint.size() != 2) fail(line, "a hint names the two cells of one move");
            // A swipe moves a ball onto a neighbouring cell: a hint of two cells apart shows no move.
            if (std::abs(hint[0][0] - hint[1][0]) + std::abs(hint[0][1] - hint[1][1]) != 1) {
                fail(line, "the two cells of a hint are not neighbours");
            }
            break;
        }
        case ValueKind::Numbers:
            if (parts.empty() || parts.size() > 2) fail(line, "\"ingredients\" gives one or two counts");
            // Turning the number back into text normalises it: "00" becomes "0" and "07" becomes
            // "7". The check for an ingredient level with nothing to collect compares with "0" and
            // depends on this.
            for (const std::string& part : parts) _level.ingredients.push_back(std::to_string(number(line, part, 0, 99)));
            break;
        case ValueKind::ColourGoal:
            if (parts.size() != 2) fail(line, "a colour goal is written \"colour count\"");
            // "2 30" stores colour 2 under the second member and the count 30 under the first.
            // Whether the colour is in play is left to finish(), as "colours" may follow further
            // down.
            _level.scalars[rule.secondMember] = {number(line, parts[0], 1, 6), true};
            _level.scalars[rule.member] = {number(line, parts[1], 1, 10000), true};
            break;
        case ValueKind::NamedGoal:
            if (parts.size() != 2) fail(line, "a goal is written \"name count\"");
            if (std::find(rule.names.begin(), rule.names.end(), parts[0]) == rule.names.end()) {
                fail(line, "unknown goal name \"" + parts[0] + "\"");
            }
            // The name goes to texts and the count to scalars, so a goal of this kind is spread
            // over two containers. finish() reads both back for "goal_obstacle".
            _level.texts[rule.secondMember] = parts[0];
            _level.scalars[rule.member] = {number(line, parts[1], 1, 10000), true};
            break;
        default:
            break;
        }
    }

    // An empty map counts as not given and passes. Comparing the first row is enough because
    // gridRow keeps rows equally long. The cell loops in finish() index the tiles with positions
    // of the other maps and would run out of bounds without this check.
    void requireShape(const Grid& grid, const char* key)
    {
        if (grid.empty()) return;
        if (grid.size() != _level.tiles.size() || grid.front().size() != _level.tiles.front().size()) {
            fail(_level.keyLines.at(key), std::string("the map \"") + key + "\" does not have the tiles' shape");
        }
    }

    void finish(int lastLine)
    {
        if (_level.type.empty()) fail(1, "missing \"type\"");
        if (_level.tiles.empty()) fail(lastLine, "missing \"tiles\"");
        requireShape(_level.balls, "balls");
        requireShape(_level.tutorial, "tutorial");
        requireShape(_level.marks, "marks");
        const int rows = static_cast<int>(_level.tiles.size());
        const int columns = static_cast<int>(_level.tiles.front().size());
        for (const char* key : {"hint1", "hint2"}) {
            const Grid& hint = std::string(key) == "hint1" ? _level.hint1 : _level.hint2;
            for (const auto& cell : hint) {
                // Reading has limited both numbers to 0 to 8; this applies the real board. With
                // seven columns the last valid column is 6, so a cell "7,0" fails.
                if (cell[0] >= columns || cell[1] >= rows) fail(_level.keyLines.at(key), "a hint cell lies outside the board");
            }
        }
        const bool needsMoves = _level.type != "time";
        if (needsMoves && _level.scalar("moveLimit") <= 0) fail(1, "missing \"moves\"");
        if (_level.type == "time" && _level.scalar("timeLimit") <= 0) fail(1, "missing \"time\"");
        if (_level.type == "ingrid" && _level.ingredients.empty()) fail(1, "missing \"ingredients\"");
        if (_level.scalar("numberOfColours") < 3 || _level.scalar("numberOfColours") > 6) {
            fail(_level.keyLines.count("colours") ? _level.keyLines.at("colours") : 1, "\"colours\" must be 3 to 6");
        }
        // A clear level is won when no jelly is left: one without any is won by its first move.
        // A big rune counts only the jelly of the cells it covers, and "R" cells are none.
        if (_level.type == "clear" && countCells(game::BubbleCell::isClearGoalKindCode) == 0) {
            fail(_level.keyLines.at("tiles"), "a clear level needs jelly on its board (a big rune counts only over jelly)");
        }
        // A puzzle's board holds only the balls its source places: without any there is nothing
        // to play.
        if (_level.type == "puzzle" && countPieces(_level.balls) + countPieces(_level.tutorial) == 0) {
            fail(_level.keyLines.count("balls") ? _level.keyLines.at("balls") : _level.keyLines.at("tiles"),
                 "a puzzle level needs balls on its board (\"balls\")");
        }
        // The goal counts balls of a colour that is not drawn: it can never be met.
        for (const char* key : {"goal_colour", "goal_colour2"}) {
            const std::int64_t colour = _level.scalar(findKey(key)->secondMember);
            // With "colours: 4", the goal "5 20" fails here because 5 > 4, and the goal's own line
            // is reported.
            if (colour > _level.scalar("numberOfColours")) {
                fail(_level.keyLines.at(key), "goal colour " + std::to_string(colour) + " is not in play (\"colours: " +
                                                  std::to_string(_level.scalar("numberOfColours")) + "\")");
            }
        }
        // Jelly and blocks are never made during a game, and each cell of them counts once
        // towards its goal: a goal of more than the board holds can never be met.
        if (_level.keyLines.count("goal_obstacle") != 0) {
            const std::string& name = _level.texts.at("collectionModeBlocksType");
            const std::int64_t wanted = _level.scalar("collectionModeBlocksTotal");
            // The other goal names get -1, which skips the comparison below. For "blocked", a goal
            // of 12 on a board with 10 such cells fails.
            const int cells = name == "back" ? countCells(game::BubbleCell::isClearGoalKindCode)
                              : name == "blocked" ? countCells(isBlockKind)
                                                  : -1;
            if (cells >= 0 && wanted > cells) {
                fail(_level.keyLines.at("goal_obstacle"), "the goal asks for " + std::to_string(wanted) + " \"" + name +
                                                              "\", the board has " + std::to_string(cells));
            }
        }
        // Only a swirl period turns the swirl on: a count alone would leave the board still.
        if (_level.keyLines.count("swirl_count") != 0 && _level.keyLines.count("swirl_period") == 0) {
            fail(_level.keyLines.at("swirl_count"), "\"swirl_count\" needs \"swirl_period\"");
        }
        // An ingredient level with nothing to bring down is won by its first move.
        if (_level.type == "ingrid" && std::all_of(_level.ingredients.begin(), _level.ingredients.end(),
                                                   [](const std::string& count) { return count == "0"; })) {
            fail(_level.keyLines.at("ingredients"), "an ingredient level needs at least one acorn or nut");
        }
        // A placed time bomb counts down from the level's bomb count; without one (neither
        // "bomb_timer" nor generated time bombs, which start at 15) it goes off on the first move.
        if (_level.keyLines.count("bomb_timer") == 0 && _level.scalar("bombGen") == 0) {
            for (const char* key : {"balls", "tutorial"}) {
                if (const int row = rowWithTimeBomb(std::string(key) == "balls" ? _level.balls : _level.tutorial)) {
                    fail(_level.keyLines.at(key) + row, "a placed time bomb needs \"bomb_timer\"");
                }
            }
        }
        // Balls entering or acorns leaving through a no-cell never do: with every entry on a
        // no-cell the board drains and the game ends with moves left.
        for (std::size_t row = 0; row < _level.marks.size(); ++row) {
            for (std::size_t column = 0; column < _level.marks[row].size(); ++column) {
                // Maps are indexed from 0, and the message gives the column counted the same way.
                if (_level.marks[row][column] != 0 && _level.tiles[row][column] == 0) {
                    fail(_level.keyLines.at("marks") + 1 + static_cast<int>(row),
                         "the map \"marks\" marks a no-cell (column " + std::to_string(column) + ")");
                }
            }
        }
        // Comes before the general placement check, so a rune whose block does not fit gets the
        // message about its block first.
        checkBigRunes();
        // A ball placed where the board has no cell is never shown nor played.
        for (const char* key : {"balls", "tutorial"}) {
            const Grid& pieces = std::string(key) == "balls" ? _level.balls : _level.tutorial;
            for (std::size_t row = 0; row < pieces.size(); ++row) {
                for (std::size_t column = 0; column < pieces[row].size(); ++column) {
                    if (pieces[row][column] != 0 && _level.tiles[row][column] == 0) {
                        fail(_level.keyLines.at(key) + 1 + static_cast<int>(row),
                             "the map \"" + std::string(key) + "\" places a piece on a no-cell (column " +
                                 std::to_string(column) + ")");
                    }
                    // Nor is one placed on a cell that holds no ball (stone, crate, steel, ice, ...).
                    if (pieces[row][column] != 0 && !holdsPiece(_level.tiles[row][column], pieces[row][column])) {
                        fail(_level.keyLines.at(key) + 1 + static_cast<int>(row),
                             "the map \"" + std::string(key) + "\" places a piece on a cell that holds none (column " +
                                 std::to_string(column) + ")");
                    }
                }
            }
        }
    }

    // Stone and crates, alone or over jelly: the cells the "blocked" goal counts once each.
    static bool isBlockKind(std::int32_t kind) { return kind == 6 || kind == 9 || kind == 10 || (kind >= 13 && kind <= 18); }

    // Takes a plain function pointer, which suits the static predicates passed in; a lambda with
    // captures would not convert to it.
    int countCells(bool (*kindCounts)(std::int32_t)) const
    {
        int count = 0;
        for (const auto& row : _level.tiles) count += static_cast<int>(std::count_if(row.begin(), row.end(), kindCounts));
        return count;
    }

    // A big rune covers the 2 x 2 block below and right of its "R" piece. The board skips a
    // rune whose block leaves the board or overlaps another.
    void checkBigRunes()
    {
        // Marks the cells of each accepted block, scanning row by row. Runes at row 0, column 0
        // and row 1, column 1 both claim row 1, column 1, so the second one fails; at columns 0
        // and 2 of the same row they fit side by side.
        const std::size_t rows = _level.tiles.size();
        const std::size_t columns = _level.tiles.front().size();
        std::vector<std::vector<bool>> covered(rows, std::vector<bool>(columns, false));
        for (std::size_t row = 0; row < _level.balls.size(); ++row) {
            for (std::size_t column = 0; column < columns; ++column) {
                if (_level.balls[row][column] != kBigRunePiece) continue;
                const int line = _level.keyLines.at("balls") + 1 + static_cast<int>(row);
                const std::string where = " (column " + std::to_string(column) + ")";
                // Must precede the marking loop, which would otherwise reach past the last row or
                // column. On a board of nine rows, a rune in row 8 fails because 8 + 1 >= 9.
                if (row + 1 >= rows || column + 1 >= columns) fail(line, "a big rune's 2 x 2 block leaves the board" + where);
                for (std::size_t r = row; r <= row + 1; ++r) {
                    for (std::size_t c = column; c <= column + 1; ++c) {
                        if (covered[r][c]) fail(line, "a big rune's 2 x 2 block overlaps another" + where);
                        covered[r][c] = true;
                    }
                }
            }
        }
    }

    // Counts the codes other than 0, so special balls and runes count as well as plain colours.
    static int countPieces(const Grid& pieces)
    {
        int count = 0;
        for (const auto& row : pieces) count += static_cast<int>(row.size() - std::count(row.begin(), row.end(), 0));
        return count;
    }

    // Whether the board puts a placed piece on a cell of `kind`: cells that hold no ball are
    // skipped, but for the two that hide the ball they hold and a big rune's own cell.
    static bool holdsPiece(std::int32_t kind, std::int32_t code)
    {
        constexpr std::int32_t kAntiFreeze = 21;
        constexpr std::int32_t kBushTrap = 29;
        constexpr std::int32_t kBigRuneCell = 23;
        // Decides alone for this kind: the rune's own cell takes the piece "R" and nothing else. A
        // rune piece on another kind falls through to the general rule below.
        if (kind == kBigRuneCell) return code == kBigRunePiece;
        return !game::BubbleCell::isBlockingKindCode(kind) || kind == kAntiFreeze || kind == kBushTrap;
    }

    // The 1-based row of the map's first time bomb; 0 when it places none.
    static int rowWithTimeBomb(const Grid& pieces)
    {
        constexpr std::int32_t kTimeBombBase = 300;  // "t<c>" is 300 + the colour
        for (std::size_t row = 0; row < pieces.size(); ++row) {
            for (std::int32_t code : pieces[row]) {
                // Covers 301 to 306, that is "t1" to "t6"; 300 itself carries no colour and is
                // left out. Counting rows from 1 keeps 0 free for "none", so the caller can use
                // the result directly as its condition.
                if (code > kTimeBombBase && code <= kTimeBombBase + 6) return static_cast<int>(row) + 1;
            }
        }
        return 0;
    }

    std::string _file;
    LevelSource& _level;
};

}  // namespace source_format
}  // namespace

// Returns -1 for an unknown character, which gridRow turns into an error at the row's line.
std::int32_t cellKindOfCharacter(char c)
{
    for (const auto& entry : source_format::kCells) {
        if (entry.character == c) return entry.kind;
    }
    return -1;
}

// Kinds without a character, such as 2 and 12, come out as "?". That is not in the table, so a map
// written with it is refused when read again.
char characterOfCellKind(std::int32_t kind)
{
    for (const auto& entry : source_format::kCells) {
        if (entry.kind == kind) return entry.character;
    }
    return '?';
}

// Tries the whole-word tokens, then a single colour digit, then a letter with a colour digit. "5"
// gives 5, "h3" gives 103, and "h7" gives -1 because colours end at 6.
std::int32_t ballCodeOfToken(const std::string& token)
{
    for (const auto& entry : source_format::kPlainTokens) {
        if (token == entry.token) return entry.code;
    }
    if (token.size() == 1 && token[0] >= '1' && token[0] <= '6') return token[0] - '0';
    if (token.size() == 2 && token[1] >= '1' && token[1] <= '6') {
        for (const auto& entry : source_format::kColouredTokens) {
            if (entry.letter == token[0]) return entry.base + (token[1] - '0');
        }
    }
    return -1;
}

// Reverses ballCodeOfToken. For 452 the colour is outside 1 to 6 with every base but 450, which
// leaves 2 and so "m2". A bare base such as 300 has colour 0 and gives "?", which does not read
// back as a token.
std::string tokenOfBallCode(std::int32_t code)
{
    for (const auto& entry : source_format::kPlainTokens) {
        if (entry.code == code) return entry.token;
    }
    if (code >= 1 && code <= 6) return std::to_string(code);
    for (const auto& entry : source_format::kColouredTokens) {
        const std::int32_t colour = code - entry.base;
        if (colour >= 1 && colour <= 6) return std::string(1, entry.letter) + std::to_string(colour);
    }
    return "?";
}

// Left in place, the mark would stand before the first character, so a key on the first line would
// be unknown and a "#" there would not be seen as a comment. Text shorter than three bytes
// compares as different and is returned whole.
std::string withoutByteOrderMark(const std::string& text)
{
    const std::string mark = "\xEF\xBB\xBF";
    return text.compare(0, mark.size(), mark) == 0 ? text.substr(mark.size()) : text;
}

// Returns 0 for a name that is not of the form level_<digits>.txt. Leading zeros are accepted, so
// level_007.txt gives 7.
int levelNumberOfFileName(const std::string& fileName)
{
    const std::string prefix = "level_";
    const std::string suffix = ".txt";
    // The length test comes first: it guarantees at least one character between prefix and suffix
    // and keeps the subtraction in the suffix comparison from wrapping around.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // Five digits at most keep the value at or below 99999, so atoi cannot overflow an int.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return 0;
    }
    return std::atoi(digits.c_str());
}

// Cuts the path at the last "/" to find the number: levels/level_12.txt gives 12. A name of
// another form gives 0 and is not an error here. The full path is kept for the messages.
LevelSource parseLevelSource(const std::string& file, const std::string& text)
{
    LevelSource level;
    level.file = file;
    const std::size_t slash = file.find_last_of('/');
    level.number = levelNumberOfFileName(slash == std::string::npos ? file : file.substr(slash + 1));
    source_format::Parser(file, level).parse(text);
    return level;
}

}  // namespace level_compiler
