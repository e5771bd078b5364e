// level_bot: plays the game's levels through the board's own code and reports how they play.
//
//   level_bot [options] SOURCE_FOLDER
//     --seeds N         games per level (default 24)
//     --jobs N          worker processes (default 1)
//     --levels LIST     only these levels: numbers and ranges, "12,40-60"
//     --calibrate       measure each level and write its move limit (goal levels) into its
//                       source ("moves:") and its score targets into targets.txt before the
//                       evaluation; a level that then plays below its floor on the check seeds
//                       is eased and checked again, no further than the random-move ceiling
//                       allows
//     --star-targets    measure all three score targets on the current board (the move limits
//                       stay) and write them into targets.txt (also done by --calibrate)
//     --random-seeds N  games per level of a player making uniformly random legal moves
//                       (default 12; 0: none)
//     --resources DIR   the built resource set, as the game and the tests see it (the board's
//                       pictures set some of its timings)
//     --lines FILE      write the shortest won game of each evaluated level (seed and moves)
//                       into FILE, keeping the lines of the other levels
//     --report FILE     write the Markdown report
//     --plot FILE       write the win-rate plot (PNG)
//
// The calibration measures on its own seeds and checks on others; the evaluation that the report
// and the winning lines come from plays a third set, so no level is reported on the games it was
// tuned on.
//
// Exit status: 0 when every evaluated level meets its win-rate floor, 3 when some level does not,
// 2 for bad usage (said with its reason: a number with stray characters, a level list naming no
// level of the set) or bad sources, 1 when a file cannot be read or written.
#include "AtomicFileWriter.h"
#include "LevelEvaluation.h"
#include "LevelSet.h"

#include "storage/FileUtils.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace bot {

constexpr const char* kName = "level_bot";
constexpr std::uint32_t kCalibrationSeed = 1;
constexpr std::uint32_t kCheckSeed = 50001;
constexpr std::uint32_t kEvaluationSeed = 100001;
constexpr std::uint32_t kRandomPlayerSeed = 200001;

struct Options {
    std::string folder;
    std::int32_t seeds = 24;
    std::int32_t jobs = 1;
    std::int32_t randomSeeds = 12;
    std::vector<std::pair<int, int>> ranges;  ///< empty: every level

    bool wants(int level) const
    {
        if (ranges.empty()) return true;
        for (const auto& [first, last] : ranges) {
            if (level >= first && level <= last) return true;
        }
        return false;
    }
    bool calibrate = false;
    bool starTargets = false;
    std::string lines;
    std::string resources;
    std::string report;
    std::string plot;
    std::string command;
};

const char* const kUsage =
    "usage: level_bot [--seeds N] [--jobs N] [--levels LIST] [--calibrate] [--star-targets] [--resources DIR] "
    "[--random-seeds N] [--lines FILE] [--report FILE] [--plot FILE] SOURCE_FOLDER\n";

// A refused command line: the reason, then the usage.
int usage(const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n%s: %s", kName, reason.c_str(), kName, kUsage);
    return 2;
}

// A whole decimal number from `low` to `high`, or nothing.
std::optional<int> wholeNumber(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Reads the command line into `options`; an empty text, or the reason it is refused.
std::string parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        options.command += (options.command.empty() ? "" : " ") + arg;
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            options.command += " " + out;
            return true;
        };
        std::string text;
        if (arg == "--seeds" || arg == "--jobs") {
            if (!value(text)) return arg + " needs a value";
            const std::optional<int> n = wholeNumber(text, 1, 10000);
            if (!n) return arg + " needs a whole number from 1 to 10000, not \"" + text + "\"";
            (arg == "--seeds" ? options.seeds : options.jobs) = *n;
        } else if (arg == "--random-seeds") {
            if (!value(text)) return arg + " needs a value";
            const std::optional<int> n = wholeNumber(text, 0, 10000);
            if (!n) return arg + " needs a whole number from 0 to 10000, not \"" + text + "\"";
            options.randomSeeds = static_cast<std::int32_t>(*n);
        } else if (arg == "--levels") {
            if (!value(text)) return arg + " needs a value";
            std::istringstream parts(text);
            std::string part;
            bool any = false;
            while (std::getline(parts, part, ',')) {
                const std::size_t dash = part.find('-');
                const std::optional<int> first = wholeNumber(part.substr(0, dash), 1, 99999);
                const std::optional<int> last =
                    dash == std::string::npos ? first : wholeNumber(part.substr(dash + 1), 1, 99999);
                if (!first || !last || *last < *first) {
                    return "--levels needs level numbers and ranges such as \"12,40-60\", not \"" + text + "\"";
                }
                options.ranges.emplace_back(*first, *last);
                any = true;
            }
            if (!any || text.back() == ',') {
                return "--levels needs level numbers and ranges such as \"12,40-60\", not \"" + text + "\"";
            }
        } else if (arg == "--calibrate") {
            options.calibrate = true;
        } else if (arg == "--star-targets") {
            options.starTargets = true;
        } else if (arg == "--resources") {
            if (!value(options.resources)) return arg + " needs a value";
            // The board's timings come from the pictures: without them the levels would be
            // measured on other timings.
            std::error_code error;
            if (!std::filesystem::is_directory(options.resources, error)) {
                return arg + " \"" + options.resources + "\" is not an existing directory";
            }
        } else if (arg == "--lines" || arg == "--report" || arg == "--plot") {
            if (!value(arg == "--lines" ? options.lines : arg == "--report" ? options.report : options.plot)) {
                return arg + " needs a value";
            }
        } else if (!arg.empty() && arg[0] != '-' && options.folder.empty()) {
            options.folder = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            return "only one SOURCE_FOLDER, not also \"" + arg + "\"";
        } else {
            return "unknown option \"" + arg + "\"";
        }
    }
    options.command = std::string(kName) + " " + options.command;
    return options.folder.empty() ? "no SOURCE_FOLDER given" : "";
}

void writeText(const std::string& path, const std::string& text)
{
    std::string reason;
    if (!tool_support::AtomicFileWriter::write(path, text, reason)) {
        throw level_compiler::IoError(path + ": cannot be written (" + reason + ")");
    }
}

// Sets "moves: N" in a level source, keeping every other line as written. The key is found
// however the source spaces it ("moves :\t+30" reads as 30 too).
void writeMoveLimit(const level_compiler::LevelSource& level)
{
    const std::string text = level_compiler::readFile(level.file);
    const std::regex line("^moves[ \\t\\v\\f]*:[ \\t\\v\\f]*\\+?[0-9]+", std::regex::multiline);
    const std::string updated =
        std::regex_replace(text, line, "moves: " + std::to_string(level.scalar("moveLimit")),
                           std::regex_constants::format_first_only);
    if (updated != text) writeText(level.file, updated);
}

// The work of one process: calibrates (when asked) and evaluates its share of the levels,
// writing one result line per level to `out`.
void work(const Options& options, std::vector<level_compiler::LevelSource> levels, std::FILE* out)
{
    level_bot::LevelPlayer player;
    for (level_compiler::LevelSource& level : levels) {
        level_bot::EasiestLevel easiest;
        if (options.calibrate || options.starTargets) {
            easiest = level_bot::calibrateLevel(player, level, kCalibrationSeed, options.seeds, {}, options.calibrate);
        }
        // The checks stop each game at its win's decision: they need no bonus played out.
        level_bot::PlayOptions check;
        check.mostBonusSeconds = 0;
        if (options.calibrate) {
            // A calibrated level that plays below its floor on the check seeds is eased, at most
            // four times, and no further than random moves' ceiling allows.
            level_bot::LevelStats checked = level_bot::evaluateLevel(player, level, kCheckSeed, options.seeds, check);
            for (int round = 0; round < 4 && checked.winRate() < level_bot::winRateFloor(level.number) + 0.03 &&
                                level_bot::relaxLevel(level, easiest);
                 ++round) {
                checked = level_bot::evaluateLevel(player, level, kCheckSeed, options.seeds, check);
            }
            level_bot::setStarTargets(level, checked);
        } else if (options.starTargets) {
            level_bot::LevelStats checked = level_bot::evaluateLevel(player, level, kCheckSeed, options.seeds, check);
            level_bot::setStarTargets(level, checked);
        }
        level_bot::LevelStats stats = level_bot::evaluateLevel(player, level, kEvaluationSeed, options.seeds);
        level_bot::evaluateRandomPlayer(player, level, kRandomPlayerSeed, options.randomSeeds, stats);
        std::fprintf(out, "%s\n", level_bot::statsLine(stats).c_str());
        std::fflush(out);
    }
}

std::map<int, level_bot::LevelStats> runWorkers(const Options& options, const std::vector<level_compiler::LevelSource>& levels)
{
    std::vector<std::FILE*> outputs;
    std::vector<pid_t> children;
    for (std::int32_t job = 0; job < options.jobs; ++job) {
        std::vector<level_compiler::LevelSource> share;
        for (std::size_t i = static_cast<std::size_t>(job); i < levels.size(); i += static_cast<std::size_t>(options.jobs)) {
            share.push_back(levels[i]);
        }
        std::FILE* file = std::tmpfile();
        if (file == nullptr) throw level_compiler::IoError("a temporary file cannot be made");
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) throw level_compiler::IoError("a worker process cannot be started");
        if (child == 0) {
            // The engine logs to standard output (textures that cannot exist without a view,
            // for one); the workers report through their files only.
            if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
            work(options, share, file);
            std::fflush(file);
            _exit(0);
        }
        outputs.push_back(file);
        children.push_back(child);
    }
    bool failed = false;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) throw level_compiler::IoError("a worker process failed");
    std::map<int, level_bot::LevelStats> results;
    for (std::FILE* file : outputs) {
        std::rewind(file);
        char buffer[1 << 16];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
            level_bot::LevelStats stats;
            if (level_bot::parseStatsLine(buffer, stats)) results[stats.level] = stats;
        }
        std::fclose(file);
    }
    return results;
}

// The winning lines file with the lines of the evaluated levels replaced (a level evaluated
// without a won game loses its line).
std::string linesText(const std::string& path, const std::map<int, level_bot::LevelStats>& results)
{
    std::map<int, std::string> lines;
    std::ifstream existing(path);
    for (std::string line; std::getline(existing, line);) {
        if (!line.empty() && line[0] != '#') lines[std::atoi(line.c_str())] = line;
    }
    for (const auto& [number, stats] : results) {
        lines.erase(number);
        if (stats.line.empty()) continue;
        std::ostringstream out;
        out << number << ' ' << stats.lineSeed;
        for (const level_bot::Move& move : stats.line) out << ' ' << level_bot::moveText(move);
        lines[number] = out.str();
    }
    std::string text = "# A won game per level, replayed by the tests: level seed moves (column,row>column,row)\n";
    for (const auto& [number, line] : lines) text += line + "\n";
    return text;
}

}  // namespace bot
}  // namespace

int main(int argc, char** argv)
{
    using namespace bot;
    Options options;
    const std::string refused = parseOptions(argc, argv, options);
    if (!refused.empty()) return usage(refused);
    if (!options.resources.empty()) engine::FileUtils::getInstance()->setSearchPaths({options.resources});
    try {
        level_compiler::LevelSet set = level_compiler::readLevelSet(options.folder, false);
        std::vector<level_compiler::LevelSource> levels;
        for (auto& [number, level] : set.levels) {
            if (!options.wants(number)) continue;
            if (level.targets.empty() && !options.calibrate && !options.starTargets) {
                throw level_compiler::SourceError(level.file, 1, "no score targets (run with --calibrate or --star-targets)");
            }
            levels.push_back(level);
        }
        // Asked-for levels the set does not have: an evaluation of nothing is not a success.
        for (const auto& [first, last] : options.ranges) {
            if (set.levels.lower_bound(first) == set.levels.upper_bound(last)) {
                const std::string asked = first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
                throw level_compiler::InputError("--levels " + asked + ": the set in " + options.folder + " has levels 1 to " +
                                                 std::to_string(set.levels.empty() ? 0 : set.levels.rbegin()->first));
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const std::map<int, level_bot::LevelStats> results = runWorkers(options, levels);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::int64_t turns = 0;
        int belowFloor = 0;
        for (auto& [number, stats] : results) {
            turns += stats.turns;
            const bool below = stats.winRate() + 1e-9 < level_bot::winRateFloor(number);
            belowFloor += below ? 1 : 0;
            std::printf("level %3d  win %5.1f%%  floor %3.0f%%  random %5.1f%%  moves %3d  left %4.1f  targets", number,
                        100 * stats.winRate(), 100 * level_bot::winRateFloor(number), 100 * stats.randomWinRate(),
                        stats.moveLimit, stats.medianMovesLeft);
            for (std::int64_t t : stats.targets) std::printf(" %lld", static_cast<long long>(t));
            std::printf("%s\n", below ? "  BELOW FLOOR" : "");
            auto& level = set.levels.at(number);
            level.targets = stats.targets;
            level.scalars["moveLimit"] = {stats.moveLimit, false};
            if (options.calibrate && level.type != "time") writeMoveLimit(level);
        }
        std::printf("%zu levels, %lld turns in %.1f s with %d processes: %.1f turns/s\n", results.size(),
                    static_cast<long long>(turns), seconds, options.jobs, turns / std::max(seconds, 1e-9));
        if (options.calibrate || options.starTargets) {
            std::map<int, std::vector<std::int64_t>> targets;
            const std::string targetsFile = options.folder + "/targets.txt";
            std::ifstream existing(targetsFile);
            if (existing) {
                std::ostringstream text;
                text << existing.rdbuf();
                targets = level_compiler::parseTargets(targetsFile, text.str());
            }
            for (const auto& [number, stats] : results) targets[number] = stats.targets;
            writeText(targetsFile, level_compiler::targetsText(targets));
        }
        if (!options.lines.empty()) writeText(options.lines, linesText(options.lines, results));
        if (!options.report.empty()) writeText(options.report, level_bot::reportText(set.levels, results, options.command));
        std::string error;
        if (!options.plot.empty() && !level_bot::writePlot(results, options.plot, error)) {
            throw level_compiler::IoError(error);
        }
        return belowFloor == 0 ? 0 : 3;
    } catch (const level_compiler::SourceError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.describe().c_str());
        return 2;
    } catch (const level_compiler::InputError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 2;
    } catch (const level_compiler::IoError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 1;
    }
}
