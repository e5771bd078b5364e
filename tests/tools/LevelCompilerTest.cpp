// The level compiler: bad source lines are named with file and line, and a compiled level reads
// back through the game's own loader with every parameter the source gave.

#include "LevelSet.h"
#include "LevelSource.h"

#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/LevelConfig.h"
#include "shell/SaveCipher.h"
#include "storage/FileUtils.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using level_compiler::parseLevelSource;
using level_compiler::SourceError;

// The one well-formed source that three tests share: the parser test, the Windows line ending test
// and the compile test. It gives no "targets" and no "bomb_timer" on purpose of those tests: the
// targets then come from targets.txt, and the timer is whatever a source without one ends up with.
// Both maps must keep the shape of 4 columns by 3 rows, and the expected grids below must change
// with them.
const std::string kGoodLevel =
    "# Level 3: a small test level\n"
    "type: collect\n"
    "moves: 21\n"
    "colours: 5\n"
    "goal_colour: 2 30\n"
    "goal_obstacle: blocked 1\n"
    "time_bombs: 1\n"
    "hint1: 1,0 1,1\n"
    "\n"
    "tiles:\n"
    "  _..#\n"
    "  .jJ.\n"
    "  .i..\n"
    "\n"
    "tutorial:\n"
    "  .  1  2  .\n"
    "  2  h3 x4 1\n"
    "  1  .  C  t5\n";

// One refused source. The line counts from 1 within the text, and the message is what follows
// "file:line: " in the error, so a case states neither the path nor the number twice.
struct BadLine {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

// Each text breaks one rule, and the whole error text is compared, so a change to a message's
// wording, line or column must be made here too.
TEST(LevelSource, names_the_file_and_line_of_each_bad_source_line)
{
    const std::string head = "type: move\nmoves: 10\ncolours: 4\ntiles:\n";
    std::string tenRows;
    for (int i = 0; i < 10; ++i) tenRows += "  ...\n";
    const BadLine cases[] = {
        {"unknown cell code", head + "  ...\n  .Q.\n", 6, "unknown cell code 'Q'"},
        {"ragged grid", head + "  ...\n  ....\n", 6, "ragged map: this row has 4 cells, the first row 3"},
        {"unknown key", "type: move\nsize: 4\n", 2, "unknown key \"size\""},
        {"missing type", "moves: 10\ncolours: 4\ntiles:\n  ...\n", 1, "missing \"type\""},
        {"unknown level type", "type: race\n", 1, "unknown level type \"race\""},
        {"unknown ball code", head + "  ...\nballs:\n  1 z9 2\n", 7, "unknown ball code \"z9\""},
        {"map of another shape", head + "  ...\nballs:\n  1 2\n", 6, "the map \"balls\" does not have the tiles' shape"},
        {"unknown goal name", "type: collect\ngoal_special: rocket 3\n", 2, "unknown goal name \"rocket\""},
        {"hint outside the board", "type: move\nmoves: 9\ncolours: 4\nhint1: 2,0 3,0\ntiles:\n  ...\n", 4,
         "a hint cell lies outside the board"},
        {"hint cells apart", "type: move\nmoves: 9\ncolours: 4\nhint2: 0,0 1,1\ntiles:\n  ...\n  ...\n", 4,
         "the two cells of a hint are not neighbours"},
        {"key given twice", "type: move\ntype: clear\n", 2, "key \"type\" is given twice"},
        {"too many colours", "type: move\nmoves: 10\ncolours: 7\ntiles:\n  ...\n", 3, "\"colours\" must be 3 to 6"},
        {"board too tall", head + tenRows, 14,
         "the board is larger than 9 x 9 cells"},
        {"two colours", "type: move\nmoves: 10\ncolours: 2\ntiles:\n  ...\n", 3, "\"colours\" must be 3 to 6"},
        {"third target below the second", "type: move\nmoves: 10\ncolours: 4\ntargets: 100 300 200\ntiles:\n  ...\n", 4,
         "the targets must rise"},
        // Won by the first move: nothing is left to clear.
        {"a clear level without jelly", "type: clear\nmoves: 10\ncolours: 4\ntiles:\n  ...\n  .#.\n", 4,
         "a clear level needs jelly on its board (a big rune counts only over jelly)"},
        // The board skips such a rune.
        {"a big rune leaving the board", head + "  ..R\n  ..R\nballs:\n  . . R\n  . . .\n", 8,
         "a big rune's 2 x 2 block leaves the board (column 2)"},
        {"big runes overlapping", head + "  RRR\n  RRR\n  ...\nballs:\n  R R .\n  . . .\n  . . .\n", 9,
         "a big rune's 2 x 2 block overlaps another (column 1)"},
        {"a puzzle without balls", "type: puzzle\nmoves: 5\ncolours: 4\ntiles:\n  ...\n", 4,
         "a puzzle level needs balls on its board (\"balls\")"},
        {"a puzzle whose balls are all drawn at random", "type: puzzle\nmoves: 5\ncolours: 4\ntiles:\n  ...\nballs:\n  . . .\n",
         6, "a puzzle level needs balls on its board (\"balls\")"},
        {"a clear level whose only goal is a big rune on its own cells",
         "type: clear\nmoves: 10\ncolours: 4\ntiles:\n  RR.\n  RR.\nballs:\n  R . .\n  . . .\n", 4,
         "a clear level needs jelly on its board (a big rune counts only over jelly)"},
        {"a ball on a no-cell", head + "  ...\n  _..\nballs:\n  . . .\n  1 . .\n", 9,
         "the map \"balls\" places a piece on a no-cell (column 0)"},
        {"a tutorial piece on a no-cell", head + "  .._\ntutorial:\n  . . h2\n", 7,
         "the map \"tutorial\" places a piece on a no-cell (column 2)"},
        {"an entry mark on a no-cell", head + "  _..\n  ...\nmarks:\n  v..\n  ...\n", 8,
         "the map \"marks\" marks a no-cell (column 0)"},
        {"an exit mark on a no-cell", head + "  ...\n  .._\nmarks:\n  ...\n  .xx\n", 9,
         "the map \"marks\" marks a no-cell (column 2)"},
        // The board leaves a cell that holds no ball empty: the piece would never come into play.
        {"a ball on stone", head + "  .#.\nballs:\n  . 2 .\n", 7,
         "the map \"balls\" places a piece on a cell that holds none (column 1)"},
        {"a tutorial piece on a big rune's lower cell", head + "  RR.\n  RR.\ntutorial:\n  R . .\n  . D .\n", 9,
         "the map \"tutorial\" places a piece on a cell that holds none (column 1)"},
        // A count of 0 is read by the game as no count at all.
        {"a move limit of 0", "type: move\nmoves: 0\ncolours: 4\ntiles:\n  ...\n", 2,
         "\"0\" is not a number from 1 to 100000000"},
        {"a swirl period of 0", "type: move\nmoves: 10\ncolours: 4\nswirl_period: 0\ntiles:\n  ...\n", 4,
         "\"0\" is not a number from 1 to 100000000"},
        {"a bomb count of 0", "type: move\nmoves: 10\ncolours: 4\ntime_bombs: 1\nbomb_timer: 0\ntiles:\n  ...\n", 5,
         "\"0\" is not a number from 1 to 100000000"},
        // A placed time bomb without a count goes off on the first move.
        {"a placed time bomb without a count", head + "  ...\n  ...\nballs:\n  . . .\n  1 t2 .\n", 9,
         "a placed time bomb needs \"bomb_timer\""},
        {"a time bomb on the tutorial board without a count", head + "  ...\ntutorial:\n  t1 . .\n", 7,
         "a placed time bomb needs \"bomb_timer\""},
        // No ball of a colour that is not drawn comes down: the goal could never be met.
        {"a goal colour not in play", "type: collect\nmoves: 10\ncolours: 4\ngoal_colour: 5 20\ntiles:\n  ...\n", 4,
         "goal colour 5 is not in play (\"colours: 4\")"},
        {"a second goal colour not in play",
         "type: collect\nmoves: 10\ncolours: 5\ngoal_colour: 1 20\ngoal_colour2: 6 20\ntiles:\n  ...\n", 5,
         "goal colour 6 is not in play (\"colours: 5\")"},
        // Each jelly or block cell counts once, and none is made during a game.
        {"more jelly to break than the board has",
         "type: collect\nmoves: 10\ncolours: 4\ngoal_obstacle: back 4\ntiles:\n  .jJ\n  k#.\n", 4,
         "the goal asks for 4 \"back\", the board has 3"},
        {"more blocks to break than the board has",
         "type: collect\nmoves: 10\ncolours: 4\ngoal_obstacle: blocked 4\ntiles:\n  #S.\n  bj.\n", 4,
         "the goal asks for 4 \"blocked\", the board has 3"},
        // Only the period turns the swirl on.
        {"a swirl count without a period", "type: move\nmoves: 10\ncolours: 4\nswirl_count: 2\ntiles:\n  ...\n", 4,
         "\"swirl_count\" needs \"swirl_period\""},
        // Won by the first move: nothing is to be brought down.
        {"an ingredient level without an ingredient", "type: ingrid\nmoves: 10\ncolours: 4\ningredients: 0 0\ntiles:\n  ...\n",
         4, "an ingredient level needs at least one acorn or nut"},
    };
    // A failed case does not end the loop, since neither check in it is fatal; the case's name
    // tells the failures apart.
    for (const BadLine& c : cases) {
        try {
            // The result is dropped because a refused source throws. Reaching the next line at all
            // means the source was accepted.
            parseLevelSource("levels/level_007.txt", c.text);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SourceError& error) {
            // The path is expected exactly as it was passed in, folder included. Comparing the
            // whole text rather than searching in it also catches a right message on a wrong line.
            EXPECT_EQ(error.describe(), "levels/level_007.txt:" + std::to_string(c.line) + ": " + c.message) << c.name;
        }
    }
}

// What each check lets through at its edge.
TEST(LevelSource, accepts_each_check_at_its_boundary)
{
    // Unlike the head of the refused cases, this one stops before "tiles:", so that a case can
    // still add keys ahead of its maps. Its one move is the least a level may have, since 0 is
    // refused.
    const std::string head = "type: move\nmoves: 1\ncolours: 4\n";
    // Several cases sit one step inside a refusal above. The board ".jJ" over "k#." has three
    // jelly cells (j, J, k): a goal of 3 passes here, a goal of 4 is refused there. Likewise "#S."
    // over "bj." has three blocks. A placed time bomb passes with either "bomb_timer" or
    // "time_bombs", and is refused only when both are absent.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a placed time bomb counting from bomb_timer", head + "bomb_timer: 1\ntiles:\n  ...\nballs:\n  t1 . .\n"},
        {"a placed time bomb beside generated ones", head + "time_bombs: 1\ntiles:\n  ...\nballs:\n  t1 . .\n"},
        {"pieces in the cells that hide them and a rune on its own cell",
         head + "tiles:\n  RRhY\n  RR..\nballs:\n  R . 1 x2\n  . . . .\n"},
        {"as much jelly and as many blocks to break as the board has",
         "type: collect\nmoves: 1\ncolours: 4\ngoal_obstacle: back 3\ntiles:\n  .jJ\n  k#.\n"},
        {"as many blocks to break as the board has",
         "type: collect\nmoves: 1\ncolours: 4\ngoal_obstacle: blocked 3\ntiles:\n  #S.\n  bj.\n"},
        {"a clear level of a big rune over jelly",
         "type: clear\nmoves: 1\ncolours: 4\ntiles:\n  jj.\n  jj.\nballs:\n  R . .\n  . . .\n"},
        {"an ingredient level of nuts alone", "type: ingrid\nmoves: 1\ncolours: 4\ningredients: 0 1\ntiles:\n  ...\n"},
        {"goals of the last colour in play",
         "type: collect\nmoves: 1\ncolours: 4\ngoal_colour: 4 9\ngoal_colour2: 4 9\ntiles:\n  ...\n"},
    };
    // Returning without an exception is the whole check; what the parser makes of such maps and
    // keys is left to the next test.
    for (const auto& c : cases) {
        try {
            parseLevelSource("levels/level_007.txt", c.text);
        } catch (const SourceError& error) {
            ADD_FAILURE() << c.name << ": " << error.describe();
        }
    }
}

// Checks the parser alone, before any file is written, so a failure here places the fault ahead of
// the compiler's output and the game's loader, which the compile test adds.
TEST(LevelSource, reads_maps_tokens_goals_and_hints_into_level_file_members)
{
    // The text is handed over directly and the path serves as a name: the level number 3 is taken
    // from "level_003". The same text saved as level_001.txt is level 1 in the tests below.
    const level_compiler::LevelSource level = parseLevelSource("x/level_003.txt", kGoodLevel);
    EXPECT_EQ(level.number, 3);
    // The title is the source's first comment line without its "# ".
    EXPECT_EQ(level.title, "Level 3: a small test level");
    // The grid holds rows from the top, each from the left. The first row "_..#" becomes 0, 1, 1,
    // 6: a no-cell is 0 and a plain cell 1.
    EXPECT_EQ(level.tiles, (level_compiler::Grid{{0, 1, 1, 6}, {1, 3, 4, 1}, {1, 11, 1, 1}}));
    // In a map of pieces "." is 0, not the 1 it stands for among the tiles. A letter before a
    // colour adds a hundred-step to it: h3 is 103, x4 is 204, t5 is 305. A piece without a colour
    // has a code of its own, as C has 555.
    EXPECT_EQ(level.tutorial, (level_compiler::Grid{{0, 1, 2, 0}, {2, 103, 204, 1}, {1, 0, 555, 305}}));
    EXPECT_EQ(level.hint1, (level_compiler::Grid{{1, 0}, {1, 1}}));
    // One source line can fill several members: "goal_colour: 2 30" gives the colour 2 here and
    // the total 30, which the compile test reads. Names such as "blocked" are kept apart from
    // numbers, in texts.
    EXPECT_EQ(level.scalar("collectionModeCrystalsColor"), 2);
    EXPECT_EQ(level.scalar("collectionModeBlocksTotal"), 1);
    EXPECT_EQ(level.texts.at("collectionModeBlocksType"), "blocked");
}

// A scratch level folder holding one level source, its locations and its targets.
struct SourceFolder {
    engine::test::ScratchFolder folder;
    // The level is always saved as level 1, so the default targets hold one line for level 1. A
    // test that adds levels must also rewrite locations.txt, because the range written here ends
    // at level 1.
    explicit SourceFolder(const std::string& level, const std::string& targets = "1 100 200 300\n")
    {
        folder.write("src/level_001.txt", level);
        folder.write("src/locations.txt", "# id from to lock\n1 1 1 0\n");
        folder.write("src/targets.txt", targets);
        // This file matters only to a run given --base. Its "var1" has to survive the compilation,
        // while its location 9, which spans levels 1 to 99 and so also claims level 1, has to give
        // way to the set's own.
        folder.write("base.json", R"({"var1": 7, "location": {"old": {"id": 9, "from": 1, "to": 99, "lock": 1}}})");
    }
};

// Reads the bytes as they are, so two results compare exactly. A file that cannot be opened gives
// an empty string, which differs from the content of any file that held something.
std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder saved by a Windows editor: every file begins with a byte-order mark and ends its lines
// with CR LF. The set reads as the same files without them.
TEST(LevelSet, files_saved_with_a_byte_order_mark_and_windows_line_endings_read_as_without)
{
    const auto windows = [](const std::string& text) {
        // These three bytes are the UTF-8 byte-order mark. They land directly before the "#" of
        // the first line, where they could hide that the line is a comment.
        std::string out = "\xEF\xBB\xBF";
        // Expects text with bare line feeds: a carriage return already present would be doubled.
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    SourceFolder plain(kGoodLevel);
    SourceFolder saved(windows(kGoodLevel), windows("1 100 200 300\n"));
    // The constructor has just written this file with plain line endings, so it is replaced to
    // bring all three files of the set into the Windows form.
    saved.folder.write("src/locations.txt", windows("# id from to lock\n1 1 1 0\n"));
    const level_compiler::LevelSet expected = level_compiler::readLevelSet(plain.folder.path("src"));
    const level_compiler::LevelSet read = level_compiler::readLevelSet(saved.folder.path("src"));
    const level_compiler::LevelSource& level = read.levels.at(1);
    // The title is exposed to both changes at once: the mark stands before its line and a carriage
    // return at its end, and either one left in would show here.
    EXPECT_EQ(level.title, expected.levels.at(1).title);
    // Comparing the generated JSON covers the members a compiled level would carry, maps included,
    // without listing them.
    EXPECT_EQ(level_compiler::levelJson(level), level_compiler::levelJson(expected.levels.at(1)));
    // Fatal on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(read.locations.size(), 1u);
    EXPECT_EQ(read.locations[0].to, 1);
}

// Follows one source all the way: the compiler runs as a separate program and writes its folder,
// then the game's own classes read that folder. A member the compiler names differently from what
// the loader expects fails here, though both may be consistent in themselves.
TEST(LevelCompiler, a_compiled_level_loads_through_the_game_with_the_source_parameters)
{
    std::string source = kGoodLevel;
    // A replacement of length 0 inserts the line before "goal_obstacle" and removes nothing,
    // leaving the shared source as the other tests need it.
    source.replace(source.find("goal_obstacle"), 0, "ingredients: 2 1\n");
    SourceFolder src(source);
    const auto run = engine::test::runTool(
        {LEVEL_COMPILER, "--base", src.folder.path("base.json"), src.folder.path("src"), src.folder.path("out")});
    // Fatal, since every later check reads files that this run must have written.
    ASSERT_EQ(run.status, 0) << run.errors;

    // The file access object is shared by the whole process. Starting from a new one whose only
    // search path is the output folder makes the level and the configuration come from this
    // compilation.
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({src.folder.path("out")});
    game::GGame* game = game::GGame::getInstance();
    ASSERT_TRUE(game->loadLevel(1));
    EXPECT_EQ(game->type, "collect");
    EXPECT_EQ(game->moveLimit, 21);
    EXPECT_EQ(game->numberOfColours, 5);
    EXPECT_TRUE(game->bombGen);
    // The source turns bombs on but gives no "bomb_timer"; 15 is the count such a level plays
    // with.
    EXPECT_EQ(game->bombTimer, 15);
    // The level source has no targets of its own, so these show that the line of targets.txt
    // reached the level file. The same numbers are checked again in the configuration below.
    EXPECT_EQ(game->scoreTargets, (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(game->tileMap, (game::GGame::IntRows{{0, 1, 1, 6}, {1, 3, 4, 1}, {1, 11, 1, 1}}));
    EXPECT_EQ(game->educMap[1], (std::vector<std::int32_t>{2, 103, 204, 1}));
    EXPECT_EQ(game->suggestCord_step1, (game::GGame::IntRows{{1, 0}, {1, 1}}));
    EXPECT_EQ(game->collectionModeCrystalsColor, 2);
    EXPECT_EQ(game->collectionModeCrystalsTotal, 30);
    EXPECT_EQ(game->collectionModeBlocksType, "blocked");
    // The two numbers of "ingredients: 2 1" arrive under the keys 8 and 9, in the order of the
    // source.
    EXPECT_EQ(game->ingredients.at(8).total, 2);
    EXPECT_EQ(game->ingredients.at(9).total, 1);

    // The configuration is the compiler's second output and repeats each level's type and targets
    // beside the level file. It must be loaded before the values below are asked for.
    ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
    EXPECT_EQ(game::GameConfig::var1(), 7);  // the base's members stay
    game::LevelConfig* config = game::LevelConfig::getInstance();
    EXPECT_EQ(config->getLevelType(1), "collect");
    EXPECT_EQ(config->getScoreTargets(1), (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(config->getLocationIdForLevel(1), 1);  // the base's own locations are replaced
    EXPECT_EQ(config->getMaxLevel(), 1);
    // Drops the search path into this test's scratch folder, so that a later test in the same
    // process does not look for files there.
    engine::FileUtils::destroyInstance();
}

// The set's own files: numbers beyond what a level set can hold are refused, never cut short or
// left to overflow, and a folder given as a file is not read as an empty one.
TEST(LevelCompiler, bad_locations_targets_and_base_files_exit_2_and_write_nothing)
{
    // The numbers aim at particular slips. 2147483647 is the largest 32-bit int, so adding one to
    // it overflows. 4294967297 is 2^32 + 1: cut to 32 bits it becomes 1, a valid level, and would
    // pass unnoticed. Twenty nines exceed even 64 bits.
    const struct {
        const char* name;
        const char* locations;
        const char* targets;
        bool folderAsBase;
        const char* message;
    } cases[] = {
        {"the last level bound", "1 1 2147483647 0\n", "1 100 200 300\n", false,
         "locations.txt:1: \"2147483647\" is not a number from 0 to 99999"},
        {"a bound beyond int", "1 1 4294967297 0\n", "1 100 200 300\n", false,
         "locations.txt:1: \"4294967297\" is not a number from 0 to 99999"},
        {"a target too large to read", "1 1 1 0\n", "1 100 200 99999999999999999999\n", false,
         "targets.txt:1: \"99999999999999999999\" is not a number from 0 to 100000000"},
        {"a level number beyond int", "1 1 1 0\n", "4294967297 100 200 300\n", false,
         "targets.txt:1: \"4294967297\" is not a number from 0 to 100000000"},
        {"a third target below the second", "1 1 1 0\n", "1 100 300 200\n", false,
         "targets.txt:1: the targets must be positive and rise"},
        // Two lines of one level: neither is taken over the other without a word.
        {"a level given twice", "1 1 1 0\n", "1 100 200 300\n1 150 250 350\n", false,
         "targets.txt:2: level 1 is given twice"},
        {"a folder as the base", "1 1 1 0\n", "1 100 200 300\n", true, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src("type: move\nmoves: 10\ncolours: 4\ntiles:\n  ...\n", c.targets);
        src.folder.write("src/locations.txt", c.locations);
        std::vector<std::string> command = {LEVEL_COMPILER};
        // A folder can be opened by name yet not read as a file. Giving the source folder as the
        // base must therefore count as bad input, status 2, rather than as an empty base.
        if (c.folderAsBase) command.insert(command.end(), {"--base", src.folder.path("src")});
        command.insert(command.end(), {src.folder.path("src"), src.folder.path("out")});
        const auto run = engine::test::runTool(command);
        EXPECT_EQ(run.status, 2) << run.errors;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the program's name.
        EXPECT_EQ(run.errors.rfind("level_compiler: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // The level itself is valid in each case, so this shows that the other files are checked
        // before anything is written.
        EXPECT_EQ(engine::test::filesUnder(src.folder.path("out")), std::vector<std::string>{});
    }
}

// A write that fails part way (here the file size limit stands in for a full disk: the new
// level 2 is larger than the limit, level 1 and the configuration are not) leaves the whole
// earlier set in place: never a new level beside an old configuration.
TEST(LevelCompiler, a_set_that_cannot_be_written_whole_leaves_the_earlier_set_as_it_was)
{
    const std::string small = "type: move\nmoves: 10\ncolours: 4\ntiles:\n  ...\n";
    // Nine rows of nine cells is the largest board the parser takes; filling the tiles, balls and
    // tutorial maps makes the level file as bulky as this test needs.
    std::string large = "type: move\nmoves: 12\ncolours: 4\ntiles:\n";
    for (int row = 0; row < 9; ++row) large += "  .........\n";
    large += "\nballs:\n";
    for (int row = 0; row < 9; ++row) large += "  1 2 3 1 2 3 1 2 3\n";
    large += "\ntutorial:\n";
    for (int row = 0; row < 9; ++row) large += "  h1 v2 x3 h1 v2 x3 h1 v2 x3\n";
    SourceFolder src(small, "1 100 200 300\n2 100 200 300\n");
    src.folder.write("src/level_002.txt", small);
    src.folder.write("src/locations.txt", "1 1 2 0\n");
    // This run makes the earlier set that must survive. If it failed, there would be nothing to
    // compare with.
    ASSERT_EQ(engine::test::runTool({LEVEL_COMPILER, src.folder.path("src"), src.folder.path("out")}).status, 0);
    const std::vector<std::string> files = engine::test::filesUnder(src.folder.path("out"));
    // Kept in the order of the file names, so that the same index finds a file's name and its
    // earlier content.
    std::vector<std::string> before;
    for (const std::string& file : files) before.push_back(fileContent(src.folder.path("out/" + file)));

    // Every output now has a reason to differ: level 1 by its move limit, level 2 by its maps, the
    // configuration by level 2's targets. A file replaced too early would otherwise look
    // unchanged.
    src.folder.write("src/level_001.txt", "type: move\nmoves: 11\ncolours: 4\ntiles:\n  ...\n");
    src.folder.write("src/level_002.txt", large);
    src.folder.write("src/targets.txt", "1 100 200 300\n2 150 250 350\n");
    // The shell ignores SIGXFSZ, so a write past the limit fails with an error instead of
    // ending the program; the limit is in blocks of 1024 bytes.
    const auto run = engine::test::runTool({"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 3; exec \"$0\" \"$@\"",
                                            LEVEL_COMPILER, src.folder.path("src"), src.folder.path("out")});
    // Bash takes the argument after the script as $0, so exec puts the compiler in the shell's
    // place and its own exit status arrives here. Status 1 stands for a failed write, as opposed
    // to 2 for bad input.
    EXPECT_EQ(run.status, 1) << run.errors;
    // Naming level 2 proves that the limit struck where intended, and that the run did not fail
    // earlier for some other reason.
    EXPECT_NE(run.errors.find("Game_level_2.txt: cannot be written"), std::string::npos) << run.errors;
    EXPECT_EQ(engine::test::filesUnder(src.folder.path("out")), files) << "no temporary file is left";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Comparing inside EXPECT_TRUE keeps a failure short: it prints the file's name, not two
        // whole contents.
        EXPECT_TRUE(fileContent(src.folder.path("out/" + files[i])) == before[i]) << files[i] << " was replaced";
    }
}

TEST(LevelCompiler, bad_input_exits_2_with_file_and_line_and_io_failure_exits_1)
{
    {
        SourceFolder src("type: move\nmoves: 10\ncolours: 4\nwidth: 3\n");
        const auto run = engine::test::runTool({LEVEL_COMPILER, src.folder.path("src"), src.folder.path("out")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("level_001.txt:4: unknown key \"width\""), std::string::npos) << run.errors;
        EXPECT_EQ(engine::test::filesUnder(src.folder.path("out")), std::vector<std::string>{});
    }
    {
        // The loader refuses what the compiler cannot see: a level without its targets.
        SourceFolder src("type: move\nmoves: 10\ncolours: 4\ntiles:\n  ...\n", "# none\n");
        const auto run = engine::test::runTool({LEVEL_COMPILER, src.folder.path("src"), src.folder.path("out")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("level_001.txt:1: no score targets"), std::string::npos) << run.errors;
    }
    {
        SourceFolder src("type: move\nmoves: 10\ncolours: 4\ntiles:\n  ...\n");
        // The input is valid and only the output path is blocked, which separates status 1 from
        // the status 2 of the two cases before.
        src.folder.write("out", "a file where the output folder should be");
        const auto run = engine::test::runTool({LEVEL_COMPILER, src.folder.path("src"), src.folder.path("out")});
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_EQ(fileContent(src.folder.path("out")), "a file where the output folder should be");
    }
}

// A source folder that names no folder is bad input, as a missing source file is: both programs
// that read a level set say so with status 2, not as a failure to read or write (status 1).
TEST(LevelCompiler, a_source_folder_that_is_missing_or_a_file_exits_2_in_the_compiler_and_the_bot)
{
    // The reasons are the system's own error texts for a path that does not exist and for a path
    // whose last part is not a folder.
    const struct {
        const char* name;
        const char* folder;  // inside the scratch folder
        const char* reason;
    } cases[] = {
        {"a missing folder", "none", "No such file or directory"},
        {"a file", "file.txt", "Not a directory"},
    };
    for (const auto& c : cases) {
        for (const char* program : {LEVEL_COMPILER, LEVEL_BOT}) {
            SCOPED_TRACE(std::string(c.name) + " given to " + program);
            // A new folder for each program, so that files left by one could not be mistaken for
            // the other's.
            const engine::test::ScratchFolder folder;
            folder.write("file.txt", "type: move\n");
            const std::string source = folder.path(c.folder);
            std::vector<std::string> command = {program, source};
            // The conversion to a string compares the characters; two plain pointers would compare
            // addresses. Only the compiler takes an output folder, while the bot is given the
            // source folder alone.
            if (program == std::string(LEVEL_COMPILER)) command.push_back(folder.path("out"));
            const auto run = engine::test::runTool(command);
            EXPECT_EQ(run.status, 2) << run.errors;
            EXPECT_NE(run.errors.find(source + ": cannot be read (" + c.reason + ")"), std::string::npos) << run.errors;
            // The input file is still the only file, so neither program wrote anything before
            // refusing.
            EXPECT_EQ(engine::test::filesUnder(folder.path()), std::vector<std::string>{"file.txt"});
        }
    }
}

}  // namespace
