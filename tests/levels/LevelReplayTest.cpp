// Every shipped level loads through the game's loader from the built resource set, and its
// stored winning line (a seed and the moves of a game the bot won) still wins: a change of the
// board's rules that breaks a level fails here and names the level.

#include "BotStrategy.h"
#include "LevelPlayer.h"
#include "WinningLines.h"

#include "base/Log.h"
#include "shell/GGame.h"
#include "storage/FileUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace level_bot {
// Names a line by its level in test output.
void PrintTo(const WinningLine& line, std::ostream* out) { *out << "level " << line.level; }
}  // namespace level_bot

namespace {

using level_bot::WinningLine;

std::vector<WinningLine> readWinningLines()
{
    return level_bot::readWinningLines(std::string(COPPER_LEVEL_SOURCES) + "/winning_lines.txt");
}

const std::vector<WinningLine>& winningLines()
{
    static const std::vector<WinningLine> lines = readWinningLines();
    return lines;
}

class ShippedLevel : public ::testing::TestWithParam<WinningLine> {
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({COPPER_BUILT_RESOURCES});
    }
    void TearDown() override { engine::FileUtils::destroyInstance(); }
};

TEST_P(ShippedLevel, loads_and_its_stored_winning_line_still_wins)
{
    const WinningLine& line = GetParam();
    ASSERT_TRUE(line.error.empty()) << "level " << line.level << ": " << line.error;
    level_bot::LevelPlayer player;
    const level_bot::GameResult game = player.replayFile(line.level, line.seed, line.moves);
    ASSERT_TRUE(game.loaded) << "level " << line.level << " does not load: " << game.failure;
    EXPECT_TRUE(game.failure.empty()) << "level " << line.level << ": " << game.failure;
    EXPECT_TRUE(game.won) << "level " << line.level << " is no longer won by its line (end code " << game.endCode
                          << ", score " << game.score << ")";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(winningLines()),
                         [](const ::testing::TestParamInfo<WinningLine>& info) {
                             return "level_" + std::to_string(info.param.level);
                         });

class ShippedLevelScans : public ShippedLevel {};

// The bot asks the board about every swap before each of its moves; a replay of its moves asks
// about none. Both must play the same game: asking changes nothing the game goes on from.
TEST_P(ShippedLevelScans, the_bots_game_replayed_without_its_swap_tests_plays_out_the_same)
{
    const WinningLine& line = GetParam();
    level_bot::LevelPlayer player;
    const level_bot::GameResult played = player.playFile(line.level, line.seed);
    ASSERT_TRUE(played.loaded) << played.failure;
    ASSERT_FALSE(played.moves.empty());
    const level_bot::GameResult replayed = player.replayFile(line.level, line.seed, played.moves);
    EXPECT_TRUE(replayed.failure.empty()) << replayed.failure;
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.endCode, played.endCode);
    EXPECT_EQ(replayed.movesUsed, played.movesUsed);
    EXPECT_EQ(replayed.turns, played.turns);
    EXPECT_EQ(replayed.playSeconds, played.playSeconds);
}

// Levels whose boards soon hold special balls side by side, which the swap tests pair up.
std::vector<WinningLine> scannedLevels()
{
    std::vector<WinningLine> chosen;
    for (const WinningLine& line : winningLines()) {
        if (line.level == 8 || line.level == 22 || line.level == 33 || line.level == 154) chosen.push_back(line);
    }
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelScans, ::testing::ValuesIn(scannedLevels()),
                         [](const ::testing::TestParamInfo<WinningLine>& info) {
                             return "level_" + std::to_string(info.param.level);
                         });

TEST(ShippedLevels, every_level_of_the_map_has_a_stored_winning_line)
{
    const int lastLevel = 260;
    std::vector<bool> covered(lastLevel + 1, false);
    for (const WinningLine& line : winningLines()) {
        if (line.level >= 1 && line.level <= lastLevel) covered[static_cast<std::size_t>(line.level)] = true;
    }
    for (int level = 1; level <= lastLevel; ++level) {
        EXPECT_TRUE(covered[static_cast<std::size_t>(level)]) << "level " << level << " has no winning line";
    }
}

}  // namespace
