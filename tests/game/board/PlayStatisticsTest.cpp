// What a played level reports to the play statistics (destroyed specials by kind, balls by
// colour, two-ball combinations), how the achievements keep it across a save, and the start
// allowance of special balls.

#include "BoardTestSupport.h"

#include "board/BallGenerator.h"
#include "pieces/BallFactory.h"
#include "pieces/ControllerBoosters.h"
#include "shell/AchievementLocation.h"
#include "shell/Achievements.h"
#include "shell/PlayerRecords.h"

#include <array>
#include <set>

namespace {
namespace play_statistics_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;
using boardtest::Rows;

// Lines, bombs, colour cubes, reds cleared and two mixes.
const char* kDefinitions = R"({
    "1": {"type": 3, "useCrystals": [1, 2], "useCount": 500},
    "2": {"type": 3, "useCrystals": [3], "useCount": 500},
    "3": {"type": 3, "useCrystals": [4], "useCount": 500},
    "4": {"type": 2, "color": "red", "crystals": 500},
    "5": {"type": 4, "mix": "SUPER 4_4", "mixCount": 10},
    "6": {"type": 4, "mix": "SUPER T_T", "mixCount": 10}
})";

/// A 5 x 5 puzzle of shifted colour rows (no line, one move in the bottom row) with the balls
/// of codes `a` at (2, 2) and `b` at (3, 2); special codes are placed once the board is built.
class PlayedLevel : public BoardTest {
protected:
    // The definitions are loaded before the object is installed as the receiver of play
    // statistics, so a board started by a test reports to achievements that already know their
    // goals.
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(achievements.loadDefinitions(kDefinitions));
        game::PlayStatistics::install(&achievements);
    }
    // Uninstalled first: the achievements are a member of this fixture and die with it, so a
    // pointer left installed would dangle in the next test.
    void TearDown() override
    {
        game::PlayStatistics::install(nullptr);
        BoardTest::TearDown();
    }
    // Starts from plain colours and then swaps in the two balls under test. The map has 6 at both
    // places, and its bottom row 5 5 1 5 4 holds the one move: swapping the 1 with the 5 to its
    // right lines up three.
    void startWith(int a, int b)
    {
        LevelSetup setup;
        setup.type = "puzzle";
        setup.tileMap = boardtest::plainTiles(5, 5);
        setup.crysMap = {{1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, {3, 4, 6, 6, 2}, {4, 5, 1, 2, 3}, {5, 5, 1, 5, 4}};
        start(setup);
        place(2, 2, a);
        place(3, 2, b);
    }
    // The old ball is taken out before the new one goes in, so the board must have been started
    // already.
    void place(int column, int row, int code)
    {
        field()->getCell(column, row)->removeBall();
        field()->placeBall(game::createBallByCode(code), column, row);
    }

    game::Achievements achievements;
};

// The two codes to swap and the exact counts that must follow.
struct SwapCase {
    const char* name;
    int a;
    int b;
    const char* mix;  // the combination counted, or null
    int lines;  // line balls destroyed
    int bombs;
    int cubes;
};

class PlayedSwaps : public PlayedLevel, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(PlayedSwaps, a_swap_of_specials_counts_its_specials_colours_and_combination)
{
    const SwapCase& c = GetParam();
    startWith(c.a, c.b);
    swap(3, 2, 2, 2);
    const game::AchievementStats& counted = achievements.statistics();
    // Exact counts, so a special counted twice, once when hit and once when it goes off, would
    // fail.
    EXPECT_EQ(counted.lines, c.lines);
    EXPECT_EQ(counted.bombs, c.bombs) << "an armed bomb counts when it goes off";
    EXPECT_EQ(counted.colourCubes, c.cubes);
    // Comparing the whole map also catches combinations nobody asked for: with no mix in the row,
    // the map must be empty.
    std::map<std::string, int> expectedMixes;
    if (c.mix != nullptr) expectedMixes[c.mix] = 1;
    EXPECT_EQ(counted.mixes, expectedMixes) << "\"SUPER 5\" and \"WHEEL\" are not counted";
    int cleared = 0;
    for (const auto& [colour, n] : counted.levelColourCounts) {
        EXPECT_TRUE((std::set<std::string>{"blue", "green", "orange", "red", "purple", "yellow"}.count(colour))) << colour;
        cleared += n;
    }
    // Only a lower bound: 5 is one full row or column of this board, and balls that fall into new
    // lines may add more.
    EXPECT_GE(cleared, 5) << "the swept balls are tallied by colour";
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Swaps, PlayedSwaps,
    ::testing::Values(SwapCase{"two_lines", 101, 152, "SUPER 4_4", 2, 0, 0},
                      SwapCase{"two_bombs", 201, 202, "SUPER T_T", 0, 2, 0},
                      SwapCase{"cube_and_plain_ball", 555, 1, nullptr, 0, 0, 1}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

TEST_F(PlayedLevel, the_counts_of_a_played_level_survive_a_save_and_a_reload)
{
    startWith(101, 152);
    swap(3, 2, 2, 2);
    // Both numbers are copied out before saving, because the save moves them into the records and
    // resets the counters. Asking for "red" adds a zero entry if no red ball was cleared, so the
    // comparison below still works.
    const int lines = achievements.statistics().lines;
    const int reds = achievements.statistics().levelColourCounts["red"];
    ASSERT_GE(lines, 2);
    const std::string saved = achievements.saveUserProgress();
    EXPECT_EQ(achievements.statistics().lines, 0) << "taken by the records";

    // A second object that has only the definitions and the saved text, so its progress can come
    // from nowhere else. The definitions go in first to give the progress its achievements.
    game::Achievements reloaded;
    ASSERT_TRUE(reloaded.loadDefinitions(kDefinitions));
    ASSERT_TRUE(reloaded.loadUserProgress(saved));
    // Achievement 1 sums the uses of kinds 1 and 2, which here are the line balls. The swap made
    // one "SUPER 4_4", so number 5 stands at 1 and number 6, which wants "SUPER T_T", at 0.
    EXPECT_EQ(reloaded.find(1)->getProgress(), lines);
    EXPECT_EQ(reloaded.find(4)->getProgress(), reds);
    EXPECT_EQ(reloaded.find(5)->getProgress(), 1);
    EXPECT_EQ(reloaded.find(6)->getProgress(), 0);
}

TEST_F(PlayedLevel, a_used_booster_is_counted_by_its_name)
{
    game::ControllerBoosters::start({"Fizzy Start"});
    EXPECT_EQ(achievements.statistics().levelBoosterUses, (std::map<std::string, int>{{"Fizzy Start", 1}}));
    game::ControllerBoosters::shutdown();
}

TEST_F(BoardTest, the_start_allowance_of_special_balls_is_three_to_six_with_booster_28_and_set_afresh)
{
    // The leftovers 4 and 9 stand for an earlier level's allowance. They must be overwritten, not
    // added to: 9 plus a new draw would break the upper limit of 6.
    struct Case {
        bool owned;
        int leftOver;
    } cases[] = {{false, 0}, {false, 4}, {true, 0}, {true, 9}};
    std::set<int> seen;
    for (const Case& c : cases) {
        game::getUserBoosters().clear();
        if (c.owned) game::addUserBooster(28, 1);
        // Fixed seeds make the draws repeat on every run, and 200 of them are enough for all four
        // values to turn up in the final check.
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            game::GameRandom::seed(seed);
            game::specialBallsRemaining = c.leftOver;
            game::seedStartSpecialBalls();
            if (!c.owned) {
                ASSERT_EQ(game::specialBallsRemaining, 0) << c.leftOver;
                continue;
            }
            ASSERT_GE(game::specialBallsRemaining, 3);
            ASSERT_LE(game::specialBallsRemaining, 6);
            seen.insert(game::specialBallsRemaining);
        }
    }
    // The limits alone would pass if the draw stuck at one value; this demands that both ends and
    // everything between are reached.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));

    // A level start sets it: nothing carries over from the level before.
    game::getUserBoosters().clear();
    // The same rule through a real level start: without the booster, the 5 must become 0.
    game::specialBallsRemaining = 5;
    start(boardtest::obstacleLevel(boardtest::plainTiles(5, 5)), false);
    EXPECT_EQ(game::specialBallsRemaining, 0);
}

}  // namespace play_statistics_test
}  // namespace
