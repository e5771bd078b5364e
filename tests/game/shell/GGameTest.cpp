/*
 * Writes small level files into a test resource folder, loads them through GGame and compares its
 * public fields with what was written. A test's keys go from writeLevel(), which joins them to a
 * valid board, through the folder's enciphering to loadLevel(), which is given the level number.
 * The GGame object is shared by the tests and keeps its values between them, so a test loads its
 * own level before it reads a parameter. The tests of refused files also count the log lines
 * gathered by the folder.
 */
#include "shell/GGame.h"

#include "base/Clock.h"
#include "shell/GameRandom.h"
#include "game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using game::BubblePosition;
using game::GGame;

namespace {

// A small valid board, to which each test adds the keys it looks at.
const std::string kBoard =
    R"("tileMap": [[1, 1, 1], [1, 0, 1]], "scoreTargets": ["100", 200, "300"])";

class LevelFile : public ::testing::Test {
protected:
    GGame& game = *GGame::getInstance();
    shelltest::ResourceFolder folder;

    // Writes level n enciphered, with `members` added to the small board.
    void writeLevel(int n, const std::string& members, const char* shape = "%s")
    {
        // The comma is added only when there are members, since a trailing one would make the JSON
        // malformed. The shape is the printf format and must hold a single %s for the whole
        // object; percent signs inside the object stay plain text. The result is cut at 8191
        // characters.
        const std::string object = "{" + kBoard + (members.empty() ? "" : ", " + members) + "}";
        char text[8192];
        std::snprintf(text, sizeof text, shape, object.c_str());
        folder.writeEnciphered(GGame::levelFileName(n), text);
    }
};

TEST_F(LevelFile, reads_every_key_into_the_level_parameters)
{
    // Numbers are given both bare and as strings ("bombTimer": "9", "swirlPeriod": 4), as the
    // loader takes either form for many keys. The value that turns a switch on differs by key: 1
    // does for bombGen and rainbowGen, 2 does for colorPotGen, while minusballGen stays off at 1.
    writeLevel(12, R"("questballGen": 2, "numberOfColours": 5, "reflectGen": 1,
        "bombTimer": "9", "minusballGen": 1, "rainbowGen": 1, "timeLimit": "60",
        "bombGen": 1, "colorPotGen": 2, "type": "time", "moveLimit": "25",
        "crysMap": [[1, 2, 3], [8, 0, 9]], "educMap": null, "portals": [[1, 2]],
        "suggestCord_step1": [[0, 0], [1, 0]], "suggestCord_step2": null,
        "ingredients": ["3", "2", "7"], "isSwirlActive": "1", "swirlPeriod": 4,
        "multiSwirlCount": "2", "collectionModeCrystalsTotal": "11",
        "collectionModeCrystalsTotal2": "12", "collectionModeMixesTotal": "13",
        "collectionModeActivatedCrystalsTotal": "14", "collectionModeBlocksTotal": "15",
        "collectionModeScoresInTurn": "16", "collectionModeCrystalsColor": "3",
        "collectionModeCrystalsColor2": "4", "collectionModeMixesType": "mix",
        "collectionModeActivatedCrystalsType": "act", "collectionModeBlocksType": "block",
        "numIngredientsOnScreen": 0, "ingredientSpawnDensity": "0",
        "markMap": [[0, 1, 2], [2, 0, 1]])");
    ASSERT_TRUE(game.loadLevel(12));
    EXPECT_EQ(game.level, 12);
    EXPECT_EQ(game.questballGen, 2);
    EXPECT_EQ(game.numberOfColours, 5);
    EXPECT_EQ(game.reflectGen, 1);
    EXPECT_EQ(game.bombTimer, 9);
    EXPECT_FALSE(game.minusballGen);
    EXPECT_TRUE(game.rainbowGen);
    EXPECT_EQ(game.timeLimit, 60);
    EXPECT_TRUE(game.bombGen);
    EXPECT_TRUE(game.colorPotGen);
    EXPECT_EQ(game.type, "time");
    EXPECT_EQ(game.moveLimit, 25);
    EXPECT_EQ(game.scoreTargets, (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(game.tileMap, (GGame::IntRows{{1, 1, 1}, {1, 0, 1}}));
    EXPECT_EQ(game.crysMap, (GGame::IntRows{{1, 2, 3}, {8, 0, 9}}));
    // A null map is accepted and read as an empty one.
    EXPECT_TRUE(game.educMap.empty());
    EXPECT_EQ(game.suggestCord_step1, (GGame::IntRows{{0, 0}, {1, 0}}));
    EXPECT_TRUE(game.suggestCord_step2.empty());
    // Entries are keyed from 8 upwards by their place in the list: "3" goes to 8 and "2" to 9. The
    // third entry, "7", is accepted but gives no ingredient.
    ASSERT_EQ(game.ingredients.size(), 2u);
    EXPECT_EQ(game.ingredients[8].total, 3);
    EXPECT_EQ(game.ingredients[8].toSpawn, 3);
    EXPECT_EQ(game.ingredients[9].total, 2);
    EXPECT_EQ(game.ingredients[9].collected, 0);
    EXPECT_TRUE(game.isSwirlActive);
    EXPECT_EQ(game.swirlPeriod, 4);
    EXPECT_EQ(game.multiSwirlCount, 2);
    EXPECT_EQ(game.collectionModeCrystalsTotal, 11);
    EXPECT_EQ(game.collectionModeCrystalsTotal2, 12);
    EXPECT_EQ(game.collectionModeMixesTotal, 13);
    EXPECT_EQ(game.collectionModeActivatedCrystalsTotal, 14);
    EXPECT_EQ(game.collectionModeBlocksTotal, 15);
    EXPECT_EQ(game.collectionModeScoresInTurn, 16);
    EXPECT_EQ(game.collectionModeCrystalsColor, 3);
    EXPECT_EQ(game.collectionModeCrystalsColor2, 4);
    EXPECT_EQ(game.collectionModeMixesType, "mix");
    EXPECT_EQ(game.collectionModeActivatedCrystalsType, "act");
    EXPECT_EQ(game.collectionModeBlocksType, "block");
    // The file gives 0 for both of these keys, and loading turns them into 1 and 10.
    EXPECT_EQ(game.numIngredientsOnScreen, 1);
    EXPECT_EQ(game.ingredientSpawnDensity, 10);
    // Positions are column first, then row. In markMap [[0, 1, 2], [2, 0, 1]] the ones stand at
    // column 1 of row 0 and column 2 of row 1, giving {1, 0} and {2, 1}; the twos give {2, 0} and
    // {0, 1} in markedCells2.
    EXPECT_EQ(game.spawnCells, (std::vector<BubblePosition>{{1, 0}, {2, 1}}));
    EXPECT_EQ(game.markedCells2, (std::vector<BubblePosition>{{2, 0}, {0, 1}}));
}

TEST_F(LevelFile, the_three_root_shapes_give_the_same_parameters)
{
    // The level object may be the root itself, or sit under "data", or under "data" within
    // "new_game". Each pass overwrites the same level file.
    for (const char* shape : {"%s", R"({"data": %s})", R"({"new_game": {"data": %s}})"}) {
        writeLevel(3, R"("type": "move", "moveLimit": 25)", shape);
        ASSERT_TRUE(game.loadLevel(3)) << shape;
        EXPECT_EQ(game.type, "move") << shape;
        EXPECT_EQ(game.moveLimit, 25) << shape;
        EXPECT_EQ(game.tileMap.size(), 2u) << shape;
    }
}

TEST_F(LevelFile, a_new_game_without_data_loads_nothing)
{
    folder.writeEnciphered(GGame::levelFileName(5), R"({"new_game": {"id": 5}})");
    // A score other than 0 is set first, so that the 0 below can only come from the load. The load
    // succeeds and sets the level number although there are no parameters to read.
    game.setScore(77);
    ASSERT_TRUE(game.loadLevel(5));
    EXPECT_EQ(game.level, 5);
    EXPECT_TRUE(game.tileMap.empty());
    EXPECT_TRUE(game.type.empty());
    EXPECT_EQ(game.getScore(), 0);
}

TEST_F(LevelFile, defaults_follow_the_switches)
{
    // A bomb level without a timer gets 15, but a given timer of 5 wins. An active swirl without
    // further keys gets period 7 and count 1; an inactive one keeps its given period of 3 and has
    // count 0. Value 2 turns colorPotGen on but leaves rainbowGen off, and an array as a switch
    // counts as off instead of refusing the file.
    struct Case {
        std::string members;
        int bombTimer, swirlPeriod, multiSwirlCount;
        bool bombGen, rainbowGen, colorPotGen;
    } cases[] = {
        {R"("bombGen": 1)", 15, 0, 0, true, false, false},
        {R"("bombGen": 1, "bombTimer": "5")", 5, 0, 0, true, false, false},
        {R"("bombGen": 0, "rainbowGen": 2, "colorPotGen": 2)", 0, 0, 0, false, false, true},
        {R"("isSwirlActive": true)", 0, 7, 1, false, false, false},
        {R"("isSwirlActive": 0, "swirlPeriod": "3")", 0, 3, 0, false, false, false},
        {R"("isSwirlActive": [1])", 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        writeLevel(1, c.members);
        ASSERT_TRUE(game.loadLevel(1)) << c.members;
        EXPECT_EQ(game.bombTimer, c.bombTimer) << c.members;
        EXPECT_EQ(game.swirlPeriod, c.swirlPeriod) << c.members;
        EXPECT_EQ(game.multiSwirlCount, c.multiSwirlCount) << c.members;
        EXPECT_EQ(game.bombGen, c.bombGen) << c.members;
        EXPECT_EQ(game.rainbowGen, c.rainbowGen) << c.members;
        EXPECT_EQ(game.colorPotGen, c.colorPotGen) << c.members;
    }
}

TEST_F(LevelFile, bad_level_files_are_refused_with_one_line_naming_the_file)
{
    // The cases go from board shape (no rows, uneven rows, ten columns, ten rows) through cell
    // values and missing targets to wrong types and broken roots. Some types are stricter than
    // others: numberOfColours is refused as "5", though moveLimit may be a string. The other maps
    // must fit the board too: a crysMap narrower than the tileMap is refused, as is a markMap
    // wider than it.
    const std::string name = GGame::levelFileName(7);
    const std::string cases[] = {
        R"({"tileMap": [], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 1], [1]], "scoreTargets": [1]})",
        R"({"tileMap": [[1,1,1,1,1,1,1,1,1,1]], "scoreTargets": [1]})",
        R"({"tileMap": [[1],[1],[1],[1],[1],[1],[1],[1],[1],[1]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 34]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, -1]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 1]], "crysMap": [[1, 2001]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 1]], "crysMap": [[1]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 1]], "scoreTargets": []})",
        R"({"tileMap": [[1, 1]]})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "numberOfColours": "5"})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "moveLimit": [25]})",
        R"({"tileMap": [[1, "1"]], "scoreTargets": [1]})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "type": 3})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "markMap": [[0, 0, 1]]})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "suggestCord_step1": [[5, 0]]})",
        R"({"tileMap": [[1, 1]], "scoreTargets": [1], "ingredients": [3]})",
        R"({"data": 4})",
        R"([1, 2])",
        R"({"tileMap": [[1, 1]], )",
        "",
    };
    for (const std::string& text : cases) {
        // The lines of the case before are dropped, so the two counts together mean that one line
        // was logged and that it names the file.
        folder.logLines.clear();
        folder.writeEnciphered(name, text);
        EXPECT_FALSE(game.loadLevel(7)) << text;
        EXPECT_EQ(folder.linesMentioning(name), 1) << text;
        EXPECT_EQ(folder.logLines.size(), 1u) << text;
        // Many of these files hold a good tileMap and fail on a later key, so a refused load must
        // also leave nothing of what it could read.
        EXPECT_TRUE(game.tileMap.empty()) << text;
        EXPECT_TRUE(game.scoreTargets.empty()) << text;
    }
}

TEST_F(LevelFile, missing_empty_and_undecipherable_files_are_refused)
{
    // The text is a valid level but is written without enciphering, so it must fail at that step.
    // Level 9 has no file at all. Each case uses its own number, which keeps the line counts apart
    // without clearing the log.
    folder.writePlain(GGame::levelFileName(8), R"({"tileMap": [[1]], "scoreTargets": [1]})");
    EXPECT_FALSE(game.loadLevel(8));
    EXPECT_EQ(folder.linesMentioning(GGame::levelFileName(8)), 1);
    EXPECT_FALSE(game.loadLevel(9));
    EXPECT_EQ(folder.linesMentioning(GGame::levelFileName(9)), 1);
    folder.writePlain(GGame::levelFileName(11), "");
    EXPECT_FALSE(game.loadLevel(11));
    EXPECT_EQ(folder.linesMentioning(GGame::levelFileName(11)), 1) << "an empty file is named once too";
    // A good level loads after refused ones.
    writeLevel(10, R"("moveLimit": 30)");
    EXPECT_TRUE(game.loadLevel(10));
    EXPECT_EQ(game.moveLimit, 30);
}

TEST_F(LevelFile, loading_a_level_resets_the_score_and_the_chosen_boosters)
{
    writeLevel(2, "");
    game.setScore(500);
    // Boosters are chosen under text ids but asked for by number: "5" here is 5 in
    // isBoosterChosen().
    game.setChosenBoosters({{"5", true}});
    game.movesUsed = 4;
    ASSERT_TRUE(game.loadLevel(2));
    EXPECT_EQ(game.getScore(), 0);
    EXPECT_FALSE(game.isBoosterChosen(5));
    EXPECT_EQ(game.movesUsed, 0);
}

TEST_F(LevelFile, loading_levels_again_and_again_keeps_only_the_last_one_in_memory)
{
    writeLevel(3, R"("moveLimit": 20, "ingredients": ["1"])");
    ASSERT_TRUE(game.loadLevel(3));
    // RapidJSON's pool allocator does not give back the memory of replaced values by itself.
    // Parsing into the same document again and again would make this size grow with each load, so
    // it must equal the size after one load.
    const std::size_t oneLevel = game.levelDocument.GetAllocator().Size();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(game.loadLevel(3));
    }
    EXPECT_EQ(game.levelDocument.GetAllocator().Size(), oneLevel);
}

TEST_F(LevelFile, ingredient_bookkeeping_follows_the_counters)
{
    writeLevel(4, R"("ingredients": ["2", "1"])");
    ASSERT_TRUE(game.loadLevel(4));
    // The three picks use up the whole stock of 2 and 1, so the totals are the same in whatever
    // order the random numbers give them. A fourth pick finds nothing left and returns 0.
    game::GameRandom::seed(42);
    std::map<int, int> picked;
    for (int i = 0; i < 3; ++i) {
        ++picked[game.pickIngredientToSpawn(true)];
    }
    EXPECT_EQ(picked, (std::map<int, int>{{8, 2}, {9, 1}}));
    EXPECT_EQ(game.pickIngredientToSpawn(true), 0);
    // Picking lowers only what is left to spawn; the goal counts what is collected, so all three
    // must be added first.
    EXPECT_FALSE(game.areIngredientsCollected());
    game.addCollectedIngredient(8);
    game.addCollectedIngredient(8);
    game.addCollectedIngredient(9);
    EXPECT_TRUE(game.areIngredientsCollected());
    // Reading the ingredients again restarts both counters from the loaded level: toSpawn goes
    // from 0 back to 2 and collected from 2 to 0.
    game.readIngredients();
    EXPECT_EQ(game.ingredients[8].toSpawn, 2);
    EXPECT_EQ(game.ingredients[8].collected, 0);
}

TEST_F(LevelFile, the_random_timer_never_fires_on_its_first_call)
{
    writeLevel(6, R"("timeLimit": "0")");
    ASSERT_TRUE(game.loadLevel(6));
    engine::ManualClock clock(engine::Clock::TimePoint{},
                              engine::Clock::WallTimePoint{std::chrono::seconds(1000)});
    // The clock is declared before this guard, so it is destroyed after it and stays valid for as
    // long as it is installed.
    engine::ScopedClock installed(clock);
    game::GameRandom::seed(7);
    EXPECT_FALSE(game.checkRandomTimer());
    int fired = 0;
    // Time moves on only by these steps of 2 seconds. Whether a call fires is partly chance, so
    // the bounds are wide: more than 40 and fewer than 120 of the 200 calls.
    for (int i = 0; i < 200; ++i) {
        clock.advanceSeconds(2);
        fired += game.checkRandomTimer() ? 1 : 0;
    }
    EXPECT_GT(fired, 40);
    EXPECT_LT(fired, 120);
}

TEST(LevelGroups, a_level_number_s_thousands_form_its_group)
{
    EXPECT_EQ(GGame::getLevelGroup(999), 0);
    EXPECT_EQ(GGame::getLevelGroup(1000), 1);
    EXPECT_EQ(GGame::getLevelGroup(4321), 4);
}

}  // namespace
