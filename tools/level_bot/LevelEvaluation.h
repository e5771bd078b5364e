#pragma once

// The bot's evaluation of levels: many seeded games per level, the statistics of their results,
// the score targets and move limits measured from them, the design's win-rate curve, and the
// report and plot of a whole set.

#include "BotStrategy.h"
#include "LevelPlayer.h"
#include "LevelSource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace level_bot {

/// What the games of one level gave.
struct LevelStats {
    std::int32_t level = 0;
    std::int32_t games = 0;
    std::int32_t wins = 0;
    std::int32_t moveLimit = 0;
    std::vector<std::int64_t> targets;
    double medianMovesLeft = 0;    ///< over won games, read when the win is decided
    std::int64_t scoreLow = 0;     ///< 10th, 50th and 90th percentile of the final score
    std::int64_t scoreMedian = 0;
    std::int64_t scoreHigh = 0;
    std::int32_t stars[4] = {0, 0, 0, 0};  ///< games by stars (0 for a lost game)
    std::int64_t turns = 0;
    std::vector<std::int64_t> wonFinalScores;  ///< final scores of the won games (not in statsLine)
    std::vector<double> bonusSeconds;  ///< won games: game time from the win's decision to its dialog
    std::int32_t randomGames = 0;  ///< games of a player making uniformly random legal moves
    std::int32_t randomWins = 0;
    std::uint32_t lineSeed = 0;    ///< the shortest won game: its seed and moves
    std::vector<Move> line;

    double winRate() const { return games > 0 ? static_cast<double>(wins) / games : 0.0; }
    double randomWinRate() const { return randomGames > 0 ? static_cast<double>(randomWins) / randomGames : 0.0; }
};

/// The 90 % interval (Wilson's) of a win rate measured as `wins` of `games`.
std::pair<double, double> winRateInterval(std::int32_t wins, std::int32_t games);

/// The `q` quantile (nearest rank) of the values; 0 when there are none.
double quantileOf(std::vector<double> values, double q);

/// The win rate the design asks of a level: a gentle start, then waves that rise through each
/// location of 20 levels and fall back at the next, a little harder each time.
double designWinRate(std::int32_t level);
/// The lowest win rate a level may have.
double winRateFloor(std::int32_t level);

/// The final score of a game for the star targets: the score, plus 3000 per move left when won
/// (the bonus the level end pays for each move left).
std::int64_t finalScore(const GameResult& game);

/// Plays `seeds` games of the level from `firstSeed` on and gathers their statistics.
LevelStats evaluateLevel(LevelPlayer& player, const level_compiler::LevelSource& level, std::uint32_t firstSeed,
                         std::int32_t seeds, const PlayOptions& options = {});

/// Plays `seeds` games of the level with uniformly random legal moves and counts their wins
/// into the statistics.
void evaluateRandomPlayer(LevelPlayer& player, const level_compiler::LevelSource& level, std::uint32_t firstSeed,
                          std::int32_t seeds, LevelStats& stats);

/// How far a calibrated level may be eased before a player making random legal moves would win
/// it more often than the calibration allows.
struct EasiestLevel {
    std::int64_t lowestFirstTarget = 0;  ///< move and time levels: the first target's floor
    std::int64_t mostMoves = 60;         ///< goal levels: the move limit's ceiling
};

/// Measures a level on the current board and sets its score targets (all three), and with
/// `setMoveLimit` its move limit (goal levels), so that the bot's win rate comes near the
/// design's: move and time levels get the first target at the score quantile of that rate,
/// goal levels the move limit at the quantile of the moves they needed. Returns how far the
/// level may later be eased (`relaxLevel`) with random moves still under their ceiling.
EasiestLevel calibrateLevel(LevelPlayer& player, level_compiler::LevelSource& level, std::uint32_t firstSeed,
                            std::int32_t seeds, const PlayOptions& options = {}, bool setMoveLimit = true);

/// Makes a level a little easier after its evaluation fell short of the design: more moves for
/// goal and puzzle levels, a lower first target for move and time levels, never past `easiest`.
/// False when the level is already as easy as `easiest` allows (it is left as it was).
bool relaxLevel(level_compiler::LevelSource& level, const EasiestLevel& easiest = {});

/// Sets the two- and three-star targets at the median and the 85th percentile of the won
/// games' final scores (the first target, measured by calibrateLevel, stays) and counts the
/// stars again.
void setStarTargets(level_compiler::LevelSource& level, LevelStats& stats);

/// One line of text per level and back (the bot's worker processes report through it).
std::string statsLine(const LevelStats& stats);
bool parseStatsLine(const std::string& line, LevelStats& stats);

/// The pieces and mechanics a level uses, as short names ("jelly", "stone", "time bombs").
std::vector<std::string> levelPieces(const level_compiler::LevelSource& level);

/// The report: a Markdown table of every level and a summary.
std::string reportText(const std::map<int, level_compiler::LevelSource>& levels,
                       const std::map<int, LevelStats>& stats, const std::string& command);
/// The plot of win rate by level number with the design curve and the floor, as a PNG.
bool writePlot(const std::map<int, LevelStats>& stats, const std::string& path, std::string& error);

}  // namespace level_bot
