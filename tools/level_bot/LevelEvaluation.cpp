/*
 * Measures how hard levels are by playing them over many seeds, tunes move limits and score
 * targets to a win-rate curve that depends on the level number, and presents the results.
 * calibrateLevel plays a loosened copy of a level and picks the limit and targets from the
 * recorded games; evaluateLevel plays the level as it stands and fills a LevelStats, from which
 * setStarTargets refits the upper two targets. relaxLevel eases a level one step within the bounds
 * calibrateLevel returned. The stats pass through statsLine and parseStatsLine as text, and
 * reportText and writePlot turn them into a table and a chart.
 */
#include "LevelEvaluation.h"

#include "AtomicFileWriter.h"
#include "LevelSet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace level_bot {

namespace {
namespace evaluation {

constexpr std::int32_t kLocationSize = 20;
constexpr std::int32_t kFirstLessons = 10;
// Used both by finalScore and by calibrateLevel's estimate of final scores; the two have to agree,
// or the calibrated star targets would not match the scores evaluateLevel measures.
constexpr std::int64_t kBonusPerMove = 3000;
// Serves two ends: as a first target it keeps a probe game from being won on score, and as a count
// of moves needed it marks a game not won, since it exceeds any limit chosen here.
constexpr std::int64_t kUnreachable = 1'000'000'000;
// The seeds of the calibration's random-move games, apart from every other set of seeds.
constexpr std::uint32_t kRandomProbeSeed = 300000;
// A level that needs more moves than this is a design to change, not to stretch.
constexpr std::int64_t kMostMoves = 60;

// Nearest-rank quantile without interpolation: for 5 values and q = 0.9 the index 3.6 rounds to 4,
// the largest. It sorts its own copy, so the caller's order is kept, which matters where two
// vectors are matched by index.
template <typename T>
T quantile(std::vector<T> values, double q)
{
    // No values give zero, so a level without wins reports 0 moves left; this also keeps size() -
    // 1 from wrapping around.
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    const double index = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    return values[static_cast<std::size_t>(std::lround(index))];
}

// Targets are round numbers: steps of 100 below 10000 points, of 500 from there.
std::int64_t scoreStep(std::int64_t score) { return score >= 10000 ? 500 : 100; }

// Rounds to the nearest step, halves upwards: 10249 becomes 10000 and 10250 becomes 10500. The
// result is at least one step, so 40 becomes 100 and not 0.
std::int64_t roundScore(std::int64_t score)
{
    const std::int64_t step = scoreStep(score);
    return std::max<std::int64_t>(step, (score + step / 2) / step * step);
}

// A target rounded as roundScore rounds it, but never below `score`.
std::int64_t roundScoreUp(std::int64_t score)
{
    // The step follows the unrounded score: 9950 goes up by hundreds to 10000, 10001 by five
    // hundreds to 10500. A score already on a step stays where it is.
    const std::int64_t step = scoreStep(score);
    return std::max<std::int64_t>(step, (score + step - 1) / step * step);
}

// These types are won by meeting a goal as well as the first target. For the others the
// calibration treats the goal as met from the start.
bool isGoalType(const std::string& type) { return type == "clear" || type == "ingrid" || type == "collect"; }

// Counts the targets reached: 1400 against {1000, 1300, 1700} gives 2. It is meant for won games,
// hence the minimum of 1, and the result indexes LevelStats::stars, where slot 0 holds the losses.
int starsOf(std::int64_t score, const std::vector<std::int64_t>& targets)
{
    int stars = 0;
    for (std::int64_t target : targets) stars += score >= target ? 1 : 0;
    return std::max(1, stars);
}

}  // namespace evaluation
}  // namespace

// The Wilson score interval, which stays useful at rates near 0 or 1 where the plain normal
// interval shrinks to nothing: 10 wins in 10 games give about 0.79 to 1.0, not 1.0 to 1.0.
std::pair<double, double> winRateInterval(std::int32_t wins, std::int32_t games)
{
    // Without games nothing is known, so the whole range is returned; the formula below would
    // divide by zero.
    if (games <= 0) return {0.0, 1.0};
    constexpr double z = 1.6449;  // 90 %, two-sided
    const double n = games;
    const double p = static_cast<double>(wins) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double quantileOf(std::vector<double> values, double q) { return evaluation::quantile(std::move(values), q); }

// Each location starts 0.02 lower than the one before and falls by 0.32 towards its last level,
// slowly at first because of the exponent 1.5. Level 21 gets 0.91 and level 40 gets 0.59. The
// curve does not go under 0.35.
double designWinRate(std::int32_t level)
{
    using namespace evaluation;
    if (level <= kFirstLessons) return 0.97;
    const std::int32_t location = (level - 1) / kLocationSize;
    // Dividing by one less than the location's size makes the position run from exactly 0 at its
    // first level to exactly 1 at its last.
    const double position = static_cast<double>((level - 1) % kLocationSize) / (kLocationSize - 1);
    const double start = 0.93 - 0.02 * location;
    return std::max(0.35, start - 0.32 * std::pow(position, 1.5));
}

double winRateFloor(std::int32_t level) { return std::max(0.25, designWinRate(level) - 0.15); }

// Puts games on one scale whether or not the bonus was played out, so that wins cut off at their
// decision can be compared with wins that ran to the dialog.
std::int64_t finalScore(const GameResult& game)
{
    // A lost game gets no bonus for moves left.
    if (!game.won) return game.score;
    // A game stopped at its win's decision counts the bonus the level end pays per move left.
    if (!game.dialogOpened) return game.scoreAtDecision + evaluation::kBonusPerMove * std::max(0, game.movesLeftAtDecision);
    return game.score + evaluation::kBonusPerMove * std::max(0, game.movesLeft);
}

// Plays seeds firstSeed to firstSeed + seeds - 1 and gathers the results. The score quantiles
// cover lost games too, while wonFinalScores, the moves left and the bonus times cover won games
// alone.
LevelStats evaluateLevel(LevelPlayer& player, const level_compiler::LevelSource& level, std::uint32_t firstSeed,
                         std::int32_t seeds, const PlayOptions& options)
{
    // The level is turned into JSON once, so the games share the same text and differ by seed.
    const std::string json = level_compiler::levelJson(level);
    LevelStats stats;
    stats.level = level.number;
    stats.moveLimit = static_cast<std::int32_t>(level.scalar("moveLimit"));
    stats.targets = level.targets;
    std::vector<double> movesLeft;
    std::vector<std::int64_t> scores;
    for (std::int32_t i = 0; i < seeds; ++i) {
        const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(i);
        const GameResult game = player.play(json, level.number, seed, options);
        ++stats.games;
        stats.turns += game.turns;
        scores.push_back(finalScore(game));
        if (!game.won) {
            ++stats.stars[0];
            continue;
        }
        ++stats.wins;
        stats.wonFinalScores.push_back(finalScore(game));
        movesLeft.push_back(game.movesLeftAtDecision);
        // A game stopped before its dialog has no full bonus time, and its cut-off value would
        // pull the bonus quantiles down.
        if (game.dialogOpened) stats.bonusSeconds.push_back(game.bonusSeconds);
        ++stats.stars[evaluation::starsOf(finalScore(game), level.targets)];
        // Keeps the winning game with the fewest moves, together with its seed. The strict
        // comparison leaves the earlier seed in place on a tie.
        if (stats.line.empty() || game.moves.size() < stats.line.size()) {
            stats.line = game.moves;
            stats.lineSeed = seed;
        }
    }
    stats.medianMovesLeft = evaluation::quantile(movesLeft, 0.5);
    stats.scoreLow = evaluation::quantile(scores, 0.1);
    stats.scoreMedian = evaluation::quantile(scores, 0.5);
    stats.scoreHigh = evaluation::quantile(scores, 0.9);
    return stats;
}

// Fills just the two random-player counters of a LevelStats that may already hold the bot's
// results. They are reset first, so a second call replaces the earlier counts and does not add to
// them.
void evaluateRandomPlayer(LevelPlayer& player, const level_compiler::LevelSource& level, std::uint32_t firstSeed,
                          std::int32_t seeds, LevelStats& stats)
{
    const std::string json = level_compiler::levelJson(level);
    PlayOptions options;
    options.randomMoves = true;
    options.mostBonusSeconds = 0;  // the win is decided; its bonus does not matter here
    stats.randomGames = 0;
    stats.randomWins = 0;
    for (std::int32_t i = 0; i < seeds; ++i) {
        const GameResult game = player.play(json, level.number, firstSeed + static_cast<std::uint32_t>(i), options);
        ++stats.randomGames;
        stats.randomWins += game.won ? 1 : 0;
    }
}

namespace {
namespace evaluation {

constexpr std::int32_t kRandomCeilingFrom = 21;  // past the first lessons
constexpr double kRandomCeiling = 0.5;
// The calibration keeps a random-move player's win rate well under the ceiling: the report
// plays other seeds.
constexpr double kRandomAim = 0.3;
// The calibration aims no higher than this: a level almost every game wins leaves most of them
// with many moves over, and the bonus plays each one out.
constexpr double kHighestAim = 0.93;

// True for levels 1, 21, 41 and so on. These are exempt from the random-move ceiling, so the first
// level the ceiling applies to is 22, although kRandomCeilingFrom is 21.
bool firstOfLocation(std::int32_t level) { return (level - 1) % kLocationSize == 0; }

/// One game of a calibration probe: the score after each move and the moves its goal took.
struct Trajectory {
    // The score after move k is at index k - 1. For the random games of time levels the list is
    // cut down to one entry, the final score.
    std::vector<std::int64_t> scores;
    std::int32_t goalMove = -1;  ///< -1: not met (score levels: met at once, 0)

    /// The moves after which the game is won with `limit` moves and first target `first`;
    /// -1 when it is not.
    std::int32_t decision(std::int32_t limit, std::int64_t first) const
    {
        // A goal met after the limit counts as not met: a shorter limit would have ended the game
        // first. This lets one long probe game answer for many shorter limits.
        if (goalMove < 0 || goalMove > limit) return -1;
        // A game may have ended before `limit` moves, so the loop must stop at the last score
        // recorded.
        const std::int32_t last = std::min<std::int32_t>(limit, static_cast<std::int32_t>(scores.size()));
        // The search starts at the goal's move, and at move 1 where the goal counts as met at 0.
        // With the goal met at move 4, scores 300, 700, 900, 1000, 1600 and a first target of
        // 1200, the game is decided at move 5.
        for (std::int32_t k = std::max(1, goalMove); k <= last; ++k) {
            if (scores[static_cast<std::size_t>(k - 1)] >= first) return k;
        }
        return -1;
    }

    /// The highest score the game reaches with its goal met within `limit` moves; -1 when the
    /// goal is not met (the game is won with `limit` moves exactly by first targets up to it).
    std::int64_t bestWithin(std::int32_t limit) const
    {
        if (goalMove < 0 || goalMove > limit) return -1;
        const std::int32_t last = std::min<std::int32_t>(limit, static_cast<std::int32_t>(scores.size()));
        std::int64_t best = -1;
        // Walks the same moves as decision(), so both agree on which targets win; a change to the
        // range in one has to be made in the other.
        for (std::int32_t k = std::max(1, goalMove); k <= last; ++k) best = std::max(best, scores[static_cast<std::size_t>(k - 1)]);
        return best;
    }
};

/// The lowest first target at which random games with `limit` moves win at most `randomAim` of
/// the time (0: any target keeps them there).
std::int64_t lowestFirstTarget(const std::vector<Trajectory>& random, std::int32_t limit, double randomAim)
{
    std::vector<std::int64_t> best;
    for (const Trajectory& game : random) best.push_back(game.bestWithin(limit));
    // The number of random games that may still win: 3 of 10 at an aim of 0.3. The small addend
    // keeps a product that falls just short of a whole number from being rounded down by one.
    const auto allowed = static_cast<std::size_t>(std::floor(randomAim * static_cast<double>(best.size()) + 1e-9));
    // Covers an aim of 1.0, which turns the ceiling off, and an empty list of games.
    if (allowed >= best.size()) return 0;
    std::sort(best.begin(), best.end(), std::greater<>());
    // Random games win at every target up to their best score: the target must pass the best
    // score of the first game past the allowed ones.
    return best[allowed] < 0 ? 0 : roundScoreUp(best[allowed] + 1);
}

// One pair of move limit and first target with what the recorded games say about it. `found` stays
// false when the bot wins with none of the pairs tried.
struct Choice {
    std::int32_t limit = 0;
    std::int64_t first = 0;
    double botRate = 0;
    double randomRate = 0;
    double movesLeft = 0;  ///< the 90th percentile over the bot's won games
    bool found = false;
};

/// The move limit and first target that leave the bot's won games the fewest moves over while
/// it wins at `rate` and a random-move player at most at `randomAim`. Where the bot cannot reach
/// `rate` under that ceiling, the pair it wins most with; where nothing keeps random moves under
/// the ceiling, the pair they win least with.
Choice chooseLimit(const std::vector<Trajectory>& bot, const std::vector<Trajectory>& random, double rate,
                   double randomAim, std::int32_t lowest, std::int32_t highest,
                   const std::vector<std::int64_t>& firsts)
{
    // The share of games won under a pair, read off the recorded scores without playing again.
    // When `left` is given, it also receives the moves over for each won game.
    auto rateOf = [](const std::vector<Trajectory>& games, std::int32_t limit, std::int64_t first,
                     std::vector<double>* left) {
        std::int32_t wins = 0;
        for (const Trajectory& game : games) {
            const std::int32_t at = game.decision(limit, first);
            if (at < 0) continue;
            ++wins;
            if (left != nullptr) left->push_back(limit - at);
        }
        // The divisor of at least 1 makes an empty list of games a rate of 0, as for types that
        // play no random games.
        return static_cast<double>(wins) / static_cast<double>(std::max<std::size_t>(1, games.size()));
    };
    // Lower ranks are better: meeting the rate under the ceiling, under the ceiling, neither.
    auto better = [&](const Choice& a, int rankA, const Choice& b, int rankB) {
        if (rankA != rankB) return rankA < rankB;
        // Among pairs that meet both aims, the fewest moves over win; on a tie the longer limit is
        // taken.
        if (rankA == 0) {
            if (std::abs(a.movesLeft - b.movesLeft) > 1e-9) return a.movesLeft < b.movesLeft;
            return a.limit > b.limit;
        }
        // Where random moves stay above the ceiling, their rate decides first. Equal rates fall
        // through to the bot's rate below, which is also the first test for pairs of rank 1.
        if (rankA == 2 && std::abs(a.randomRate - b.randomRate) > 1e-9) return a.randomRate < b.randomRate;
        if (std::abs(a.botRate - b.botRate) > 1e-9) return a.botRate > b.botRate;
        return a.movesLeft < b.movesLeft;
    };
    Choice best;
    int bestRank = 3;
    for (std::int32_t limit = lowest; limit <= highest; ++limit) {
        for (std::int64_t first : firsts) {
            std::vector<double> left;
            const double botRate = rateOf(bot, limit, first, &left);
            // A pair the bot cannot win at all is left out, whatever it would do to the random
            // player.
            if (left.empty()) continue;
            const double randomRate = rateOf(random, limit, first, nullptr);
            const Choice choice{limit, first, botRate, randomRate, quantile(left, 0.9), true};
            // The ceiling is tested before the bot's rate, so a pair that breaks it gets rank 2
            // even if the bot does well. The tolerances count a rate equal to its bound as meeting
            // it.
            const int rank = randomRate > randomAim + 1e-9 ? 2 : botRate + 1e-9 < rate ? 1 : 0;
            // A later pair replaces the best one just when it is strictly better, so repeated
            // candidates change nothing.
            if (!best.found || better(choice, rank, best, bestRank)) {
                best = choice;
                bestRank = rank;
            }
        }
    }
    return best;
}

}  // namespace evaluation
}  // namespace

// Plays every seed once on a probe with more generous limits, then searches limits and targets on
// the recorded games. It writes the targets, and the move limit if `setMoveLimit` is true, into
// `level`, and returns how far relaxLevel may go.
EasiestLevel calibrateLevel(LevelPlayer& player, level_compiler::LevelSource& level, std::uint32_t firstSeed,
                            std::int32_t seeds, const PlayOptions& options, bool setMoveLimit)
{
    using namespace evaluation;
    // Aimed a little above the design's rate: the evaluation plays other seeds.
    const double rate = std::min(kHighestAim, designWinRate(level.number) + 0.03);
    // An aim of 1.0 switches the ceiling off: lowestFirstTarget then returns 0 and chooseLimit
    // gives no pair rank 2.
    const double randomAim =
        level.number >= kRandomCeilingFrom && !firstOfLocation(level.number) ? kRandomAim : 1.0;
    level_compiler::LevelSource probe = level;
    const bool goal = isGoalType(level.type);
    const bool clear = level.type == "clear";
    // A goal level's probe gets the larger of twice this limit and 30 moves more: 20 becomes 50
    // and 40 becomes 80.
    const std::int64_t moves = level.scalar("moveLimit");
    // A clear level ends when its jelly is gone; the other goal levels and move levels play on
    // to the end of the probe's moves, so that every first target can be tried on their games.
    if (goal) probe.scalars["moveLimit"] = {std::max<std::int64_t>(moves * 2, moves + 30), false};
    // The six extra moves let the search try limits somewhat above the level's own: a level of 25
    // moves can be tried with up to 31.
    if (level.type == "move") probe.scalars["moveLimit"] = {moves + 6, false};
    if (clear || level.type == "puzzle") {
        // Targets this low leave the score hardly any part in the win, so these games show how
        // many moves the level itself takes.
        probe.targets = {1, 2, 3};
    } else {
        // Out-of-reach targets keep the game from being decided early; the added 1 and 2 keep the
        // three in rising order.
        probe.targets = {kUnreachable, kUnreachable + 1, kUnreachable + 2};
    }
    const std::string json = level_compiler::levelJson(probe);
    std::vector<std::int64_t> movesNeeded;  // clear levels: kUnreachable for a game not won
    std::vector<std::int64_t> scores;
    std::vector<Trajectory> bot;
    std::vector<Trajectory> random;
    PlayOptions atDecision = options;
    atDecision.mostBonusSeconds = 0;  // what counts is where the win was decided
    PlayOptions randomly = atDecision;
    randomly.randomMoves = true;
    for (std::int32_t i = 0; i < seeds; ++i) {
        const GameResult game = player.play(json, level.number, firstSeed + static_cast<std::uint32_t>(i), atDecision);
        // One entry is pushed per seed here and in `scores`, won or not, because the goal branch
        // below matches the two by index.
        movesNeeded.push_back(game.won ? game.movesUsedAtDecision : kUnreachable);
        scores.push_back(game.won ? game.scoreAtDecision : game.score);
        bot.push_back({game.scores, goal ? game.goalMove : 0});
        // Clear and puzzle levels are left out because none of their calculations below use random
        // games.
        if (level.type == "move" || level.type == "ingrid" || level.type == "collect" || level.type == "time") {
            const GameResult other = player.play(json, level.number, kRandomProbeSeed + firstSeed + static_cast<std::uint32_t>(i), randomly);
            random.push_back({other.scores, goal ? other.goalMove : 0});
            // The single score stands as move 1, which is why lowestFirstTarget is later called
            // with a limit of 1 for time levels.
            if (level.type == "time") random.back().scores = {other.score};
        }
    }
    // Zero means not chosen yet. A choice from the search is at least 100, so the test `first > 0`
    // below tells the two cases apart.
    std::int64_t first = 0;
    std::vector<std::int64_t> finals;
    EasiestLevel easiest;
    easiest.mostMoves = kMostMoves;
    if (level.type == "move" || level.type == "ingrid" || level.type == "collect") {
        // Candidate first targets: the scores the bot's games passed through.
        std::vector<std::int64_t> firsts;
        for (const Trajectory& game : bot) firsts.insert(firsts.end(), game.scores.begin(), game.scores.end());
        std::sort(firsts.begin(), firsts.end());
        // 100 is the smallest target roundScore can give, so the easiest possible first target is
        // among those tried.
        std::vector<std::int64_t> candidates{100};
        // Thins the sorted scores evenly to keep the search short: 1000 scores are taken in steps
        // of 12, giving 84 candidates, and no number of scores gives more than 159.
        for (std::size_t i = 0; i < firsts.size(); i += std::max<std::size_t>(1, firsts.size() / 80)) {
            candidates.push_back(roundScore(firsts[i]));
        }
        // Without `setMoveLimit`, only the first target is chosen.
        const std::int32_t highest = static_cast<std::int32_t>(
            setMoveLimit ? std::min<std::int64_t>(kMostMoves, probe.scalar("moveLimit")) : moves);
        // Goal levels are tried from 5 moves, move levels from half their limit but at least 8: 30
        // moves start at 15, 12 at 8. Without `setMoveLimit` the lowest and highest limit are both
        // the level's own, so one limit is tried.
        const std::int32_t lowest = static_cast<std::int32_t>(
            setMoveLimit ? std::max<std::int64_t>(goal ? 5 : 8, goal ? 5 : moves / 2) : moves);
        const Choice choice = chooseLimit(bot, random, rate, randomAim, lowest, highest, candidates);
        if (choice.found) {
            // Without `setMoveLimit` this writes back the limit the level already had.
            level.scalars["moveLimit"] = {choice.limit, false};
            first = choice.first;
            // Easing later lowers a move level's first target and gives a goal level more
            // moves: as far as random moves stay under their ceiling.
            if (level.type == "move") {
                easiest.lowestFirstTarget = lowestFirstTarget(random, choice.limit, randomAim);
            } else {
                // The recorded games say nothing about moves beyond the probe's limit, so easing
                // may not go past it either.
                const auto probeLimit = static_cast<std::int32_t>(std::min(kMostMoves, probe.scalar("moveLimit")));
                easiest.mostMoves = choice.limit;
                // Adds moves one at a time while the target that holds random games back stays
                // within the chosen first one. With a first target of 3000 and needs of 2600, 2900
                // and 3100 at 21, 22 and 23 moves, a level of 20 moves may be eased up to 22.
                while (easiest.mostMoves < probeLimit &&
                       lowestFirstTarget(random, static_cast<std::int32_t>(easiest.mostMoves) + 1, randomAim) <= first) {
                    ++easiest.mostMoves;
                }
            }
            // Estimates final scores as finalScore does for a game stopped at its decision: 4000
            // points at move 17 of 20 count as 4000 + 3 * 3000 = 13000.
            for (const Trajectory& game : bot) {
                const std::int32_t at = game.decision(choice.limit, first);
                if (at >= 0) finals.push_back(game.scores[static_cast<std::size_t>(at - 1)] + kBonusPerMove * (choice.limit - at));
            }
        }
    }
    if (first > 0) {
        // Chosen above.
    } else if (goal) {
        // Taken by clear levels, and by the other goal levels when the search found no pair the
        // bot wins with.
        std::int64_t limit = moves;
        if (setMoveLimit) {
            // The number of moves within which the aimed share of games is done: of ten games at a
            // rate of 0.9, the ninth fewest. Where that rank falls on a game not won, kUnreachable
            // is cut down to kMostMoves.
            limit = std::min(kMostMoves, std::max<std::int64_t>(5, quantile(movesNeeded, rate)));
            level.scalars["moveLimit"] = {limit, false};
        }
        std::vector<std::int64_t> winScores;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            // Drops the games that were not won as well, as kUnreachable lies above any limit set
            // here.
            if (movesNeeded[i] > limit) continue;
            winScores.push_back(scores[i]);
            finals.push_back(scores[i] + kBonusPerMove * (limit - movesNeeded[i]));
        }
        // Takes 80 % of a low score among the wins, so the goal and not the score decides most
        // games: 5000 gives 4000. Multiplying before dividing keeps the precision of the whole
        // numbers.
        first = quantile(winScores, 0.05) * 8 / 10;
    } else if (level.type == "puzzle") {
        // Half of a low score leaves the first target as a formality. The scores count as final
        // here, with no bonus added for moves left.
        first = quantile(scores, 0.05) / 2;
        finals = scores;
    } else {
        // About `rate` of the games reach the score at quantile 1 - rate: with 11 games and a rate
        // of 0.9 it is the second lowest, which 10 of the 11 reach.
        first = quantile(scores, 1.0 - rate);
        if (level.type == "time") {
            // A time level that random moves would win too often asks for more points (a random
            // game's one score is its final one).
            easiest.lowestFirstTarget = lowestFirstTarget(random, 1, randomAim);
            first = std::max(first, easiest.lowestFirstTarget);
        }
        for (std::int64_t score : scores) {
            if (score >= first) finals.push_back(score);
        }
    }
    // The bound is applied once more after rounding. It matters for a move level whose best pair
    // still left random moves above their ceiling: its first target is raised to the lowest one
    // that holds them.
    first = std::max(roundScore(std::max<std::int64_t>(first, 100)), easiest.lowestFirstTarget);
    // The second star asks for a median win, the third for a win at the 85th percentile, each at
    // least 30 % above the target before it: 1000 leads to at least 1300 and then 1700.
    std::int64_t second = roundScore(std::max<std::int64_t>(quantile(finals, 0.5), first * 13 / 10));
    std::int64_t third = roundScore(std::max<std::int64_t>(quantile(finals, 0.85), second * 13 / 10));
    // Rounding can undo the 30 % at low scores: 130 rounds back to 100. A first target of 100 with
    // low final scores therefore ends as {100, 200, 300}.
    if (second <= first) second = first + 100;
    if (third <= second) third = second + 100;
    level.targets = {first, second, third};
    return easiest;
}

// Refits the second and third target to the final scores evaluateLevel measured. The first is kept
// because the counted wins were won against it, so the win rate stays valid.
void setStarTargets(level_compiler::LevelSource& level, LevelStats& stats)
{
    using namespace evaluation;
    // Without wins there is nothing to fit. This also applies to stats filled by parseStatsLine
    // alone, since wonFinalScores is not part of the text form.
    if (stats.wonFinalScores.empty() || level.targets.size() != 3) return;
    auto& targets = level.targets;
    targets[1] = roundScore(std::max(quantile(stats.wonFinalScores, 0.5), targets[0] * 13 / 10));
    targets[2] = roundScore(std::max(quantile(stats.wonFinalScores, 0.85), targets[1] * 13 / 10));
    if (targets[1] <= targets[0]) targets[1] = targets[0] + 100;
    if (targets[2] <= targets[1]) targets[2] = targets[1] + 100;
    stats.targets = targets;
    // The star counts were made against the old targets, so slots 1 to 3 are counted anew; slot 0,
    // the losses, does not depend on these two targets and stays.
    std::fill(std::begin(stats.stars) + 1, std::end(stats.stars), 0);
    for (std::int64_t score : stats.wonFinalScores) ++stats.stars[starsOf(score, targets)];
}

// Makes the level one step easier, or returns false and leaves it unchanged when no further step
// is allowed. Each success lowers the first target or raises the move limit, so repeated calls
// come to an end.
bool relaxLevel(level_compiler::LevelSource& level, const EasiestLevel& easiest)
{
    using namespace evaluation;
    auto& targets = level.targets;
    if (targets.size() != 3) return false;
    if (level.type == "move" || level.type == "time") {
        // Takes 15 % off the first target: 2000 becomes 1700. At 300 the result 255 rounds back to
        // 300, which counts as no progress and ends the easing.
        const std::int64_t eased = std::max(roundScore(targets[0] * 85 / 100), easiest.lowestFirstTarget);
        if (eased >= targets[0]) return false;
        targets[0] = eased;
    } else {
        const std::int64_t moves = level.scalar("moveLimit");
        // Adds a sixth of the moves but at least one: 20 becomes 23 and 5 becomes 6. Both caps
        // hold, the general one and the one calibrateLevel found for the random player.
        const std::int64_t eased =
            std::min({kMostMoves, easiest.mostMoves, moves + std::max<std::int64_t>(1, moves / 6)});
        if (eased <= moves) return false;
        level.scalars["moveLimit"] = {eased, false};
    }
    if (targets[1] <= targets[0]) targets[1] = targets[0] + 100;
    if (targets[2] <= targets[1]) targets[2] = targets[1] + 100;
    return true;
}

// Writes the stats as one line of labels and values. Each list is preceded by its length so that
// parseStatsLine knows how much to read; a new field has to be added to both functions at the same
// place.
std::string statsLine(const LevelStats& s)
{
    std::ostringstream out;
    out << "level " << s.level << " games " << s.games << " wins " << s.wins << " moves " << s.moveLimit
        << " targets " << s.targets.size();
    for (std::int64_t t : s.targets) out << ' ' << t;
    out << " left " << s.medianMovesLeft << " scores " << s.scoreLow << ' ' << s.scoreMedian << ' ' << s.scoreHigh
        << " stars " << s.stars[0] << ' ' << s.stars[1] << ' ' << s.stars[2] << ' ' << s.stars[3] << " turns "
        << s.turns << " random " << s.randomGames << ' ' << s.randomWins << " bonus " << s.bonusSeconds.size();
    for (double seconds : s.bonusSeconds) out << ' ' << seconds;
    out << " line " << s.lineSeed << ' ' << s.line.size();
    for (const Move& move : s.line) out << ' ' << moveText(move);
    return out.str();
}

// Reads the fields by position; the labels are skipped without being compared. On false, `s` may
// already be partly overwritten, so the caller must not use it.
bool parseStatsLine(const std::string& line, LevelStats& s)
{
    std::istringstream in(line);
    std::string word;
    std::size_t targetCount = 0;
    std::size_t lineLength = 0;
    std::size_t bonusCount = 0;
    in >> word >> s.level >> word >> s.games >> word >> s.wins >> word >> s.moveLimit >> word >> targetCount;
    // The counts are checked before the vectors are sized from them, so a damaged line cannot ask
    // for a huge allocation here or at the bonus times.
    if (!in || targetCount > 3) return false;
    s.targets.assign(targetCount, 0);
    // A failed read leaves the stream in its failed state, which the check after the next group of
    // fields picks up.
    for (std::int64_t& t : s.targets) in >> t;
    in >> word >> s.medianMovesLeft >> word >> s.scoreLow >> s.scoreMedian >> s.scoreHigh >> word >> s.stars[0] >>
        s.stars[1] >> s.stars[2] >> s.stars[3] >> word >> s.turns >> word >> s.randomGames >> s.randomWins >> word >>
        bonusCount;
    if (!in || bonusCount > 100000) return false;
    s.bonusSeconds.assign(bonusCount, 0.0);
    for (double& seconds : s.bonusSeconds) in >> seconds;
    in >> word >> s.lineSeed >> lineLength;
    if (!in) return false;
    s.line.clear();
    for (std::size_t i = 0; i < lineLength; ++i) {
        Move move;
        if (!(in >> word) || !parseMove(word, move)) return false;
        s.line.push_back(move);
    }
    return true;
}

// Names the distinct pieces a level uses, gathered from its cells, its ball codes, its switches
// and its ingredients. The set removes repeats and puts the names in alphabetical order; codes
// without an entry are passed over.
std::vector<std::string> levelPieces(const level_compiler::LevelSource& level)
{
    // A cell over jelly names both: the jelly asks to be cleared as well.
    static const std::map<std::int32_t, std::vector<const char*>> kCells = {
        {3, {"jelly"}}, {4, {"double jelly"}}, {5, {"rope"}}, {6, {"stone"}}, {7, {"rope", "jelly"}},
        {8, {"rope", "double jelly"}}, {9, {"stone", "jelly"}}, {10, {"stone", "double jelly"}}, {11, {"ice"}},
        {13, {"crate"}}, {14, {"crate", "jelly"}}, {15, {"crate", "double jelly"}}, {16, {"double crate"}},
        {17, {"double crate", "jelly"}}, {18, {"double crate", "double jelly"}}, {19, {"ice generator"}},
        {20, {"steel"}}, {21, {"anti-freeze"}}, {22, {"anti-freeze generator"}}, {23, {"big rune"}},
        {24, {"spider"}}, {25, {"poison"}}, {26, {"death cell"}}, {27, {"rocket turret"}}, {28, {"medallion"}},
        {29, {"bush trap"}}, {30, {"bush"}}, {31, {"snowflakes"}}};
    std::set<std::string> names;
    for (const auto& row : level.tiles) {
        for (std::int32_t kind : row) {
            const auto found = kCells.find(kind);
            if (found == kCells.end()) continue;
            for (const char* name : found->second) names.insert(name);
        }
    }
    // The tutorial grid uses the same ball codes, so a piece that appears only there is listed
    // too.
    for (const auto* grid : {&level.balls, &level.tutorial}) {
        for (const auto& row : *grid) {
            for (std::int32_t code : row) {
                if (code >= 101 && code <= 156) names.insert("line ball");
                else if (code >= 201 && code <= 206) names.insert("bomb");
                else if (code >= 301 && code <= 306) names.insert("time bomb");
                else if (code >= 401 && code <= 406) names.insert("question ball");
                else if (code >= 451 && code <= 456) names.insert("minus ball");
                else if (code == 555) names.insert("colour cube");
                else if (code == 11) names.insert("wheel");
                else if (code == 12) names.insert("reflector");
                else if (code == 16) names.insert("death crystal");
                else if (code == 17) names.insert("chest");
                else if (code == 18) names.insert("colour pot");
                else if (code == 19) names.insert("coloured crystal");
                else if (code >= 1001 && code <= 1006) names.insert("butterfly");
            }
        }
    }
    static const std::pair<const char*, const char*> kSwitches[] = {
        {"bombGen", "time bombs"}, {"questballGen", "question balls"}, {"colorPotGen", "colour pots"},
        {"rainbowGen", "coloured crystals"}, {"reflectGen", "reflectors"}, {"isSwirlActive", "swirl"}};
    // These pieces need not lie on the board at the start: a switch other than zero is enough for
    // the name to be listed.
    for (const auto& [member, name] : kSwitches) {
        if (level.scalar(member) != 0) names.insert(name);
    }
    if (!level.ingredients.empty()) names.insert("ingredients");
    return {names.begin(), names.end()};
}

namespace {
namespace evaluation {

std::string percent(double rate)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", 100 * rate);
    return buffer;
}

std::string seconds(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Builds a text that is equal for two levels just when their cells are; balls and goals are not
// compared. The separators keep 1,12 apart from 11,2 and rows of different lengths apart.
std::string mapKey(const level_compiler::LevelSource& level)
{
    std::ostringstream key;
    for (const auto& row : level.tiles) {
        for (std::int32_t cell : row) key << cell << ',';
        key << ';';
    }
    return key.str();
}

}  // namespace evaluation
}  // namespace

// Builds the Markdown report in two passes over the stats: the first collects the totals for the
// summary, the second writes the table. A level without an entry in `levels` counts in the totals
// of games and wins but gets no row.
std::string reportText(const std::map<int, level_compiler::LevelSource>& levels,
                       const std::map<int, LevelStats>& stats, const std::string& command)
{
    using namespace evaluation;
    std::ostringstream out;
    int belowFloor = 0;
    int intervalBelowFloor = 0;
    std::int64_t games = 0;
    std::int64_t randomGames = 0;
    std::vector<double> bonus;
    std::vector<std::pair<double, int>> randomRates;  // past the first lessons, first levels of a location aside
    int randomAboveCeiling = 0;
    std::set<std::string> maps;
    std::set<std::string> pieces;
    for (const auto& [number, s] : stats) {
        belowFloor += s.winRate() + 1e-9 < winRateFloor(number) ? 1 : 0;
        // Counts the levels where even the interval's upper end misses the floor, so that chance
        // is an unlikely cause.
        intervalBelowFloor += winRateInterval(s.wins, s.games).second + 1e-9 < winRateFloor(number) ? 1 : 0;
        games += s.games;
        randomGames += s.randomGames;
        bonus.insert(bonus.end(), s.bonusSeconds.begin(), s.bonusSeconds.end());
        // The same levels that calibrateLevel holds under its random aim; those without random
        // games are left out because they have no rate.
        if (number >= kRandomCeilingFrom && !firstOfLocation(number) && s.randomGames > 0) {
            randomRates.emplace_back(s.randomWinRate(), number);
            randomAboveCeiling += s.randomWinRate() > kRandomCeiling + 1e-9 ? 1 : 0;
        }
        const auto found = levels.find(number);
        if (found == levels.end()) continue;
        maps.insert(mapKey(found->second));
        for (const std::string& piece : levelPieces(found->second)) pieces.insert(piece);
    }
    // Highest rate first, and the lower level number first among equal rates, so the list comes
    // out the same each time.
    std::sort(randomRates.begin(), randomRates.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    out << "# Level report\n\nWritten by `" << command << "`: " << stats.size() << " levels, " << games
        << " games of the bot and " << randomGames
        << " of a player making uniformly random legal moves.\n\n"
           "The report's games play their own seeds: the calibration measures targets and move limits on"
           " other seeds, so a level eased until it passed is not reported on the games that passed it."
           " Win rate is the share of the bot's games won, with its 90 % interval (Wilson). Moves left is"
           " the median over won games, read when the win is decided. Bonus is the game time from the win's"
           " decision to the win dialog (the bonus playing out the moves left), median / 90th percentile of"
           " the won games. The final score is the score when the dialog opens. The design asks for the win"
           " rate of the curve below each level's number; a level is accepted at or above its floor.\n\n";
    out << "- Levels below their floor: " << belowFloor << " (of which " << intervalBelowFloor
        << " with the whole 90 % interval below it).\n";
    out << "- Random-move win rate past level " << (kRandomCeilingFrom - 1)
        << " (first levels of each location aside): " << randomAboveCeiling << " levels above "
        << percent(kRandomCeiling) << " %; the highest:";
    for (std::size_t i = 0; i < randomRates.size() && i < 5; ++i) {
        out << (i ? "," : "") << " " << randomRates[i].second << " (" << percent(randomRates[i].first) << " %)";
    }
    out << ".\n";
    out << "- Bonus length over all won games: median " << seconds(quantileOf(bonus, 0.5)) << " s, 90th percentile "
        << seconds(quantileOf(bonus, 0.9)) << " s, longest " << seconds(quantileOf(bonus, 1.0)) << " s.\n";
    out << "- Distinct maps: " << maps.size() << " of " << stats.size() << " levels.\n";
    out << "- Pieces used (" << pieces.size() << "):";
    bool first = true;
    for (const std::string& piece : pieces) {
        out << (first ? " " : ", ") << piece;
        first = false;
    }
    out << ".\n\n";
    out << "| level | type | size | colours | pieces | moves | win rate (90 % interval) | design / floor | "
           "random moves win | median moves left | bonus s | targets | final score p10 / p50 / p90 |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char buffer[160];
    for (const auto& [number, s] : stats) {
        const auto found = levels.find(number);
        if (found == levels.end()) continue;
        const level_compiler::LevelSource& level = found->second;
        std::string pieceList;
        for (const std::string& piece : levelPieces(level)) pieceList += (pieceList.empty() ? "" : ", ") + piece;
        const bool timed = level.type == "time";
        const std::string time = timed ? std::to_string(level.scalar("timeLimit")) + " s" : "";
        // Columns times rows. The width is read from the first row, so the level must have at
        // least one.
        out << "| " << number << " | " << level.type << " | " << level.tiles.front().size() << "x" << level.tiles.size()
            << " | " << level.scalar("numberOfColours") << " | " << (pieceList.empty() ? "-" : pieceList) << " | "
            << (time.empty() ? std::to_string(s.moveLimit) : time) << " | ";
        const auto [low, high] = winRateInterval(s.wins, s.games);
        // The temporary string behind c_str() lives until the end of this whole call, so the
        // pointer is valid while snprintf reads it.
        std::snprintf(buffer, sizeof buffer, "%.0f %% (%.0f-%.0f)%s | %.0f / %.0f %% | %s | ", 100 * s.winRate(),
                      100 * low, 100 * high, s.winRate() + 1e-9 < winRateFloor(number) ? " (below)" : "",
                      100 * designWinRate(number), 100 * winRateFloor(number),
                      s.randomGames > 0 ? (percent(s.randomWinRate()) + " %").c_str() : "-");
        out << buffer;
        // Time levels have no moves to be left over, and without wins the median would be a
        // misleading 0, so both show a dash.
        out << (timed || s.wins == 0 ? std::string("-") : seconds(s.medianMovesLeft)) << " | ";
        out << (s.bonusSeconds.empty() ? std::string("-")
                                       : seconds(quantileOf(s.bonusSeconds, 0.5)) + " / " +
                                             seconds(quantileOf(s.bonusSeconds, 0.9)))
            << " | ";
        for (std::size_t i = 0; i < s.targets.size(); ++i) out << (i ? " / " : "") << s.targets[i];
        out << " | " << s.scoreLow << " / " << s.scoreMedian << " / " << s.scoreHigh << " |\n";
    }
    return out.str();
}

// Draws the chart in memory and writes it as a PNG through a temporary file. On failure it returns
// false with the path, and the reason if there is one, in `error`.
bool writePlot(const std::map<int, LevelStats>& stats, const std::string& path, std::string& error)
{
    constexpr int kWidth = 1600;
    constexpr int kHeight = 600;
    constexpr double kLeft = 70, kRight = 20, kTop = 40, kBottom = 50;
    // The map is sorted, so its last key is the highest level. The minimum of 1 keeps the scale
    // below from dividing by zero.
    const int last = stats.empty() ? 1 : std::max(1, stats.rbegin()->first);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // Gives each level a slot of equal width and returns the slot's centre: with 100 levels, level
    // 1 lies at 70 + 0.005 * 1510 = 77.55.
    auto x = [&](double level) { return kLeft + (level - 0.5) / last * plotWidth; };
    // Cairo's y axis points down, so the rate is turned over: 100 % lies at 40 and 0 % at 550.
    auto y = [&](double rate) { return kTop + (1.0 - rate) * plotHeight; };
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    cairo_set_line_width(cr, 1);
    for (int tenth = 0; tenth <= 10; ++tenth) {  // the rate grid
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, kLeft, y(tenth / 10.0));
        cairo_line_to(cr, kWidth - kRight, y(tenth / 10.0));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, 20, y(tenth / 10.0) + 4);
        cairo_show_text(cr, (std::to_string(tenth * 10) + "%").c_str());
    }
    // The line goes half a level further than its label, between the last level of one location
    // and the first of the next.
    for (int level = 20; level <= last; level += 20) {  // the locations
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, x(level + 0.5), kTop);
        cairo_line_to(cr, x(level + 0.5), kTop + plotHeight);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, x(level) - 10, kHeight - kBottom + 20);
        cairo_show_text(cr, std::to_string(level).c_str());
    }
    // Takes the rate as a function pointer, so the design curve and the floor are drawn by the
    // same code that calibration and report use for their values.
    auto curve = [&](double (*rate)(std::int32_t), double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_set_line_width(cr, 1.5);
        for (int level = 1; level <= last; ++level) {
            if (level == 1) cairo_move_to(cr, x(level), y(rate(level)));
            else cairo_line_to(cr, x(level), y(rate(level)));
        }
        cairo_stroke(cr);
    };
    curve(designWinRate, 0.2, 0.6, 0.2);
    curve(winRateFloor, 0.85, 0.3, 0.25);
    // Drawn before the bot's results, so that where both fall together the bot's dots stay visible
    // on top.
    for (const auto& [level, s] : stats) {  // a random-move player's win rates
        if (s.randomGames == 0) continue;
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_rectangle(cr, x(level) - 2.5, y(s.randomWinRate()) - 2.5, 5, 5);
        cairo_fill(cr);
    }
    for (const auto& [level, s] : stats) {  // the bot's win rates and their 90 % intervals
        const auto [low, high] = winRateInterval(s.wins, s.games);
        cairo_set_source_rgb(cr, 0.55, 0.65, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x(level), y(low));
        cairo_line_to(cr, x(level), y(high));
        cairo_stroke(cr);
        // The same test with the same tolerance as in reportText, so the red dots are the levels
        // the table marks as below.
        const bool below = s.winRate() + 1e-9 < winRateFloor(level);
        cairo_set_source_rgb(cr, below ? 0.85 : 0.15, below ? 0.1 : 0.3, below ? 0.1 : 0.75);
        cairo_arc(cr, x(level), y(s.winRate()), 3.0, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, kLeft, 25);
    cairo_show_text(cr, "Bot win rate by level (dots, 90 % interval), random-move win rate (grey squares), design curve "
                       "(green) and floor (red); x: level number");
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    tool_support::AtomicFileWriter file(path);
    std::string reason;
    const std::string temporary = file.begin(reason);
    // The PNG is attempted only when begin() gave a path for it; an empty one means that it
    // failed.
    const bool drawn = !temporary.empty() && cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    // Released before the outcome is looked at, so both ways out free it.
    cairo_surface_destroy(surface);
    // The file is committed only after the whole image was written; otherwise the commit is
    // skipped and the error returned.
    if (!drawn || !file.commit(reason)) {
        error = path + ": cannot be written" + (reason.empty() ? "" : " (" + reason + ")");
        return false;
    }
    return true;
}

}  // namespace level_bot
