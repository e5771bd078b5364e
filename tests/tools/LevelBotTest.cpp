// The level bot: on tiny boards whose best move is known it values that move highest, it plays
// a one-move level to a win through the board's own code, and a game replays exactly from its
// seed and moves. It reads a won game's moves left and bonus at the win's decision, plays as a
// player making random legal moves, solves puzzles by search, measures all three score targets on
// the current board, and tightens a level whose wins leave many moves over.

#include "BotStrategy.h"
#include "LevelEvaluation.h"
#include "LevelPlayer.h"
#include "LevelSet.h"
#include "LevelSource.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using level_bot::Move;

std::string levelJson(const std::string& source)
{
    return level_compiler::levelJson(level_compiler::parseLevelSource("level_001.txt", source));
}

struct KnownBest {
    const char* name;
    std::string source;
    Move best;
};

TEST(LevelBot, values_the_move_that_serves_the_goal_or_makes_the_biggest_line_highest)
{
    const std::string smallBoard = "tiles:\n  .....\n  .....\n  .....\n";
    // The 2s of the top row make four in a row when (2,0) and (2,1) swap; the 1s make three on
    // the bottom row when (1,1) and (1,2) swap.
    const std::string twoChoices = "balls:\n  2 2 5 2 4\n  3 1 2 5 3\n  1 2 1 3 5\n";
    const KnownBest cases[] = {
        {"a line on jelly beats a longer line elsewhere",
         "type: clear\nmoves: 5\ncolours: 5\ntargets: 1 2 3\ntiles:\n  .....\n  .....\n  jjj..\n\n" + twoChoices,
         {1, 1, 1, 2}},
        {"balls of the collect goal's colour beat a longer line",
         "type: collect\nmoves: 5\ncolours: 5\ntargets: 1 2 3\ngoal_colour: 1 9\n" + smallBoard + "\n" + twoChoices,
         {1, 1, 1, 2}},
        {"without a goal the longer line wins",
         "type: move\nmoves: 5\ncolours: 5\ntargets: 1 2 3\n" + smallBoard + "\n" + twoChoices, {2, 0, 2, 1}},
        {"a line under an ingredient beats a line elsewhere",
         "type: ingrid\nmoves: 5\ncolours: 5\ntargets: 1 2 3\ningredients: 1\n" + smallBoard +
             "\nballs:\n  I 3 5 2 4\n  3 1 3 5 5\n  1 2 1 5 3\n",
         {1, 1, 1, 2}},
        {"five in a row beat three",
         "type: move\nmoves: 5\ncolours: 5\ntargets: 1 2 3\ntiles:\n  .....\n  .....\n  .....\n  .....\n\n"
         "balls:\n  3 4 3 4 3\n  4 3 4 3 4\n  1 1 2 1 1\n  3 4 1 4 3\n",
         {2, 2, 2, 3}},
    };
    level_bot::LevelPlayer player;
    for (const KnownBest& c : cases) {
        const auto moves = player.openingMoves(levelJson(c.source), 1, 7);
        ASSERT_GE(moves.size(), 2u) << c.name << ": the board should offer a choice";
        const auto best = std::max_element(moves.begin(), moves.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(level_bot::moveText(best->first), level_bot::moveText(c.best)) << c.name;
    }
}

TEST(LevelBot, wins_a_one_move_level_whose_only_winning_move_it_must_find)
{
    const std::string source =
        "type: clear\nmoves: 1\ncolours: 5\ntargets: 1 2 3\ntiles:\n  .....\n  .....\n  jjj..\n\n"
        "balls:\n  2 2 5 2 4\n  3 1 2 5 3\n  1 2 1 3 5\n";
    level_bot::LevelPlayer player;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const level_bot::GameResult game = player.play(levelJson(source), 1, seed);
        EXPECT_TRUE(game.won) << "seed " << seed << ", end code " << game.endCode;
        ASSERT_EQ(game.moves.size(), 1u);
        EXPECT_EQ(level_bot::moveText(game.moves[0]), "1,1>1,2");
    }
}

TEST(LevelBot, a_game_replays_exactly_from_its_seed_and_moves_and_a_move_not_taken_is_named)
{
    const std::string source = "type: move\nmoves: 6\ncolours: 4\ntargets: 100000 200000 300000\n"
                               "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n";
    level_bot::LevelPlayer player;
    const level_bot::GameResult game = player.play(levelJson(source), 1, 42);
    ASSERT_EQ(game.moves.size(), 6u);
    const level_bot::GameResult again = player.replay(levelJson(source), 1, 42, game.moves);
    EXPECT_EQ(again.score, game.score);
    EXPECT_EQ(again.endCode, game.endCode);
    EXPECT_TRUE(again.failure.empty()) << again.failure;

    std::vector<Move> wrong = game.moves;
    wrong[0] = Move{0, 0, 0, 0};
    const level_bot::GameResult broken = player.replay(levelJson(source), 1, 42, wrong);
    EXPECT_EQ(broken.failure, "move 1 (0,0>0,0) was not taken");
}

TEST(LevelBot, statistics_lines_read_back_whole)
{
    level_bot::LevelStats stats;
    stats.level = 17;
    stats.games = 24;
    stats.wins = 20;
    stats.moveLimit = 25;
    stats.targets = {1500, 4000, 9000};
    stats.medianMovesLeft = 4.5;
    stats.stars[2] = 7;
    stats.lineSeed = 100003;
    stats.line = {Move{1, 2, 1, 3}, Move{4, 4, 5, 4}};
    level_bot::LevelStats back;
    ASSERT_TRUE(level_bot::parseStatsLine(level_bot::statsLine(stats), back));
    EXPECT_EQ(level_bot::statsLine(back), level_bot::statsLine(stats));
}

TEST(LevelBot, a_won_game_counts_its_moves_left_at_the_win_decision_and_times_the_bonus_to_the_dialog)
{
    // Any line passes the target: the win is decided after the first move, with nine moves left
    // for the bonus to play out.
    const std::string source = "type: move\nmoves: 10\ncolours: 4\ntargets: 10 20 30\n"
                               "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n";
    level_bot::LevelPlayer player;
    const level_bot::GameResult game = player.play(levelJson(source), 1, 5);
    ASSERT_TRUE(game.won) << game.failure;
    EXPECT_TRUE(game.decided);
    EXPECT_EQ(game.movesLeftAtDecision, 9);
    EXPECT_GT(game.bonusSeconds, 1.0) << "nine moves of bonus take time";
    EXPECT_LT(game.bonusSeconds, level_bot::PlayOptions().mostBonusSeconds) << "the win dialog never opened";

    const level_bot::LevelStats stats =
        level_bot::evaluateLevel(player, level_compiler::parseLevelSource("level_001.txt", source), 1, 3);
    EXPECT_EQ(stats.wins, 3);
    EXPECT_EQ(stats.medianMovesLeft, 9.0);
    ASSERT_EQ(stats.bonusSeconds.size(), 3u);
    level_bot::LevelStats back;
    ASSERT_TRUE(level_bot::parseStatsLine(level_bot::statsLine(stats), back));
    EXPECT_EQ(back.bonusSeconds.size(), 3u);
}

// A collect level's colour goal shows as met on the display once it is reached, and from then on
// the goal's balls burst in their cells like any other instead of flying to its icon (0.6 s a
// burst instead of 0.4 s). Its bonus then takes the time of the same game played on a level
// without the goal.
TEST(LevelBot, a_collect_level_times_its_bonus_with_its_goal_shown_as_met)
{
    const std::string board = "moves: 10\ncolours: 4\ntargets: 10 20 30\n"
                              "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n";
    level_bot::LevelPlayer player;
    const level_bot::GameResult collect = player.play(levelJson("type: collect\ngoal_colour: 1 1\n" + board), 1, 5);
    ASSERT_TRUE(collect.won) << collect.failure;
    ASSERT_EQ(collect.movesUsedAtDecision, 1) << "the first move must meet the goal";
    const level_bot::GameResult plain = player.replay(levelJson("type: move\n" + board), 1, 5, collect.moves);
    ASSERT_TRUE(plain.won) << plain.failure;
    ASSERT_EQ(plain.movesUsedAtDecision, 1);
    EXPECT_DOUBLE_EQ(collect.bonusSeconds, plain.bonusSeconds);
}

// A time level runs on the board's own clock, the one its display shows: the bot swipes as soon
// as the board takes a swipe, and the level ends when that clock runs out, not sooner.
TEST(LevelBot, plays_a_time_level_on_the_boards_clock_with_no_time_between_its_swipes)
{
    // Any line passes the first target, so no bonus-time ball comes (they come only below it).
    const std::string source = "type: time\ntime: 12\ncolours: 5\ntargets: 10 20 30\n"
                               "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n";
    level_bot::LevelPlayer player;
    for (std::uint32_t seed : {3u, 4u}) {
        const level_bot::GameResult game = player.play(levelJson(source), 1, seed);
        ASSERT_TRUE(game.won) << "seed " << seed << ": " << game.failure;
        ASSERT_TRUE(game.dialogOpened);
        const double decidedAt = game.playSeconds - game.bonusSeconds;
        EXPECT_GE(decidedAt, 12.0) << "seed " << seed << ": the level ended before the board's clock ran out";
        EXPECT_LT(decidedAt, 16.0) << "seed " << seed;
        // A swap and its cascade take about a second of game time: twelve seconds hold several.
        EXPECT_GE(game.turns, 6) << "seed " << seed << ": time passed between the swipes";
        // The same moves replayed end the same way, on the same clock.
        const level_bot::GameResult again = player.replay(levelJson(source), 1, seed, game.moves);
        EXPECT_TRUE(again.won) << "seed " << seed << ": " << again.failure;
        EXPECT_EQ(again.score, game.score) << "seed " << seed;
        EXPECT_EQ(again.playSeconds, game.playSeconds) << "seed " << seed;
    }
}

TEST(LevelBot, the_score_path_has_one_entry_per_move_used_when_poison_costs_moves_of_its_own)
{
    // A ball that bursts on poison costs a move: the game uses its ten moves in fewer swaps, and
    // the calibration reads the score after k moves used at index k - 1.
    const std::string source = "type: move\nmoves: 10\ncolours: 4\ntargets: 99000000 99000001 99000002\n"
                               "tiles:\n  ......\n  ......\n  ......\n  pppppp\n  pppppp\n  pppppp\n";
    level_bot::LevelPlayer player;
    bool poisonCostAMove = false;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        level_bot::PlayOptions options;
        options.mostBonusSeconds = 0;
        const level_bot::GameResult game = player.play(levelJson(source), 1, seed, options);
        EXPECT_FALSE(game.won) << "seed " << seed;
        EXPECT_EQ(game.scores.size(), 10u) << "seed " << seed << ": " << game.turns << " swaps";
        poisonCostAMove = poisonCostAMove || game.turns < 10;
        EXPECT_TRUE(std::is_sorted(game.scores.begin(), game.scores.end())) << "seed " << seed;
    }
    EXPECT_TRUE(poisonCostAMove) << "no game lost a move to poison: the board does not show the case";
}

TEST(LevelBot, a_random_player_wins_some_and_loses_some_games_of_a_puzzle_whose_order_matters)
{
    // Three balls of each colour; half of the first moves leave a colour that can never meet.
    const std::string source = "type: puzzle\nmoves: 4\ncolours: 4\ntargets: 1 2 3\n"
                               "tiles:\n  ....\n  ....\n  ....\n\n"
                               "balls:\n  4 3 4 2\n  3 1 2 3\n  1 4 1 2\n";
    level_bot::LevelPlayer player;
    level_bot::LevelStats stats;
    level_bot::evaluateRandomPlayer(player, level_compiler::parseLevelSource("level_001.txt", source), 1, 12, stats);
    EXPECT_EQ(stats.randomGames, 12);
    EXPECT_GT(stats.randomWins, 0);
    EXPECT_LT(stats.randomWins, 12);
}

TEST(LevelBot, solves_every_game_of_a_puzzle_whose_order_matters)
{
    // The puzzle above: a random first move loses half of the time, the bot's search never.
    const std::string source = "type: puzzle\nmoves: 4\ncolours: 4\ntargets: 1 2 3\n"
                               "tiles:\n  ....\n  ....\n  ....\n\n"
                               "balls:\n  4 3 4 2\n  3 1 2 3\n  1 4 1 2\n";
    level_bot::LevelPlayer player;
    const level_bot::LevelStats stats =
        level_bot::evaluateLevel(player, level_compiler::parseLevelSource("level_001.txt", source), 1, 6);
    EXPECT_EQ(stats.wins, 6);
    ASSERT_FALSE(stats.line.empty());
    const level_bot::GameResult again = player.replay(levelJson(source), 1, stats.lineSeed, stats.line);
    EXPECT_TRUE(again.won) << again.failure;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelBot, star_targets_measure_the_one_star_target_on_the_current_board_too)
{
    // A stale target: far below what any game scores, so the level would be won at once.
    engine::test::ScratchFolder folder;
    folder.write("src/level_001.txt", "type: move\nmoves: 8\ncolours: 4\n"
                                      "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n");
    folder.write("src/locations.txt", "# id from to lock\n1 1 1 0\n");
    folder.write("src/targets.txt", "1 100 900000 1000000\n");
    const auto run = engine::test::runTool(
        {LEVEL_BOT, "--star-targets", "--seeds", "4", folder.path("src")});
    ASSERT_TRUE(run.status == 0 || run.status == 3) << run.errors;
    std::istringstream targets(readText(folder.path("src/targets.txt")));
    std::string line;
    std::int64_t level = 0, first = 0, second = 0, third = 0;
    while (std::getline(targets, line)) {
        if (!line.empty() && line[0] != '#') std::istringstream(line) >> level >> first >> second >> third;
    }
    ASSERT_EQ(level, 1);
    EXPECT_GT(first, 1000) << "the one-star target kept its stale value";
    EXPECT_LT(second, 900000) << "the two-star target kept its stale value";
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(readText(folder.path("src/level_001.txt")).find("moves: 8"), std::string::npos)
        << "star targets leave the move limit alone";
}

TEST(LevelBot, easing_a_calibrated_level_stops_where_random_moves_would_win_past_the_ceiling)
{
    // Level 22 is past the first lessons and not the first of its location: random legal moves
    // may win it at most 30 % of the calibration's games. On a small open board they score
    // nearly what the bot scores, so easing the level for the bot soon hands it to them.
    const std::string board = "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n";
    const struct {
        const char* name;
        std::string source;
    } cases[] = {
        {"time level", "type: time\ntime: 20\ncolours: 5\n" + board},
        {"move level", "type: move\nmoves: 10\ncolours: 5\n" + board},
    };
    level_bot::LevelPlayer player;
    for (const auto& c : cases) {
        level_compiler::LevelSource level = level_compiler::parseLevelSource("level_022.txt", c.source);
        const level_bot::EasiestLevel easiest = level_bot::calibrateLevel(player, level, 1, 8);
        ASSERT_GT(easiest.lowestFirstTarget, 0) << c.name;
        ASSERT_EQ(level.targets.size(), 3u) << c.name;
        EXPECT_GE(level.targets[0], easiest.lowestFirstTarget) << c.name;
        int rounds = 0;
        while (rounds < 20 && level_bot::relaxLevel(level, easiest)) ++rounds;
        EXPECT_LT(rounds, 20) << c.name << ": the easing never stopped";
        EXPECT_EQ(level.targets[0], easiest.lowestFirstTarget) << c.name << ": eased past the ceiling";
        // The calibration's own random games (seeds 300001..) on the eased level: at most 2 of 8 won.
        level_bot::LevelStats stats;
        level_bot::evaluateRandomPlayer(player, level, 300001, 8, stats);
        EXPECT_LE(stats.randomWins, 2) << c.name << " at first target " << level.targets[0];
    }
}

TEST(LevelBot, calibration_tightens_a_score_level_whose_wins_leave_many_moves_over)
{
    // Thirty moves on a small board: the calibrated limit and target take moves away, and the won
    // games keep most of their moves for play rather than for the bonus.
    engine::test::ScratchFolder folder;
    folder.write("src/level_001.txt", "type: move\nmoves: 30\ncolours: 5\n"
                                      "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n");
    folder.write("src/locations.txt", "# id from to lock\n1 1 1 0\n");
    const auto run = engine::test::runTool({LEVEL_BOT, "--calibrate", "--seeds", "6", "--random-seeds", "0",
                                            "--report", folder.path("report.md"), folder.path("src")});
    ASSERT_TRUE(run.status == 0 || run.status == 3) << run.errors;
    const std::string source = readText(folder.path("src/level_001.txt"));
    const std::size_t at = source.find("moves: ");
    ASSERT_NE(at, std::string::npos);
    const int moves = std::atoi(source.c_str() + at + 7);
    EXPECT_LE(moves, 24) << "the move limit was not tightened";
    EXPECT_GE(moves, 8);
    // The report's row of the level: its tenth column is the median of the moves left.
    const std::string report = readText(folder.path("report.md"));
    const std::size_t row = report.find("\n| 1 | move |");
    ASSERT_NE(row, std::string::npos) << report;
    std::istringstream cells(report.substr(row + 1, report.find('\n', row + 1) - row - 1));
    std::string cell;
    for (int column = 0; column <= 10; ++column) std::getline(cells, cell, '|');
    EXPECT_LE(std::atof(cell.c_str()), moves / 2.0) << "median moves left: " << cell << " of " << moves;
}

// The source may space its "moves" key as any key ("moves :\t30" reads as 30): the calibrated
// limit still replaces it, so the source and the targets measured on that limit agree.
TEST(LevelBot, calibration_writes_the_move_limit_over_a_moves_key_spaced_in_any_way)
{
    engine::test::ScratchFolder folder;
    folder.write("src/level_001.txt", "type: move\nmoves :\t30\ncolours: 5\n"
                                      "tiles:\n  ......\n  ......\n  ......\n  ......\n  ......\n  ......\n");
    folder.write("src/locations.txt", "# id from to lock\n1 1 1 0\n");
    const auto run = engine::test::runTool(
        {LEVEL_BOT, "--calibrate", "--seeds", "6", "--random-seeds", "0", folder.path("src")});
    ASSERT_TRUE(run.status == 0 || run.status == 3) << run.errors;
    const level_compiler::LevelSource level =
        level_compiler::parseLevelSource("level_001.txt", readText(folder.path("src/level_001.txt")));
    EXPECT_LE(level.scalar("moveLimit"), 24) << "the calibrated move limit was not written";
    EXPECT_GE(level.scalar("moveLimit"), 8);
}

// A refused command line says why; a level list that names no level of the set is refused
// rather than evaluating nothing and reporting success.
TEST(LevelBotTool, bad_options_and_levels_outside_the_set_exit_2_with_the_reason)
{
    const engine::test::ScratchFolder folder;
    const std::string level = "type: move\nmoves: 10\ncolours: 4\ntargets: 1 2 3\ntiles:\n  ....\n  ....\n";
    folder.write("src/level_001.txt", level);
    folder.write("src/level_002.txt", level);
    folder.write("src/locations.txt", "1 1 2 0\n");
    const std::string src = folder.path("src");
    const struct {
        std::vector<std::string> arguments;
        std::string reason;  // after "level_bot: "
    } cases[] = {
        {{"--seeds", "1junk", src}, "--seeds needs a whole number from 1 to 10000, not \"1junk\""},
        {{"--jobs", "0", src}, "--jobs needs a whole number from 1 to 10000, not \"0\""},
        {{"--levels", "1x", src}, "--levels needs level numbers and ranges such as \"12,40-60\", not \"1x\""},
        {{"--levels", "2-1", src}, "--levels needs level numbers and ranges such as \"12,40-60\", not \"2-1\""},
        {{"--levels", "7", src}, "--levels 7: the set in " + src + " has levels 1 to 2"},
        {{"--levels", "1,5-9", src}, "--levels 5-9: the set in " + src + " has levels 1 to 2"},
        {{"--colour", src}, "unknown option \"--colour\""},
        // The board's timings come from the pictures: a resource folder that is not there would
        // measure the levels on other timings without a word.
        {{"--resources", folder.path("missing"), src},
         "--resources \"" + folder.path("missing") + "\" is not an existing directory"},
        {{"--resources", folder.path("src/locations.txt"), src},
         "--resources \"" + folder.path("src/locations.txt") + "\" is not an existing directory"},
        {{"--seeds"}, "--seeds needs a value"},
        {{}, "no SOURCE_FOLDER given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> command = {LEVEL_BOT};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const engine::test::ToolRun run = engine::test::runTool(command);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors.rfind("level_bot: " + c.reason + "\n", 0), 0u) << run.errors;
    }
}

}  // namespace
