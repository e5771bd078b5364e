// copper-soak: hours of play in one command. Drives the game binary headless with its seeded
// random touches (--random-touches: taps on the buttons shown and anywhere, swipes across
// board cells, so play wanders over the menu, the map, the dialogs, the levels and the shop)
// for a given time and checks that it holds up:
//   1. kill runs: the game is killed with SIGKILL at random moments, and after each kill the
//      player record on disk must read back whole, at a level never below the one before;
//   2. an endurance run for the rest of the time: the game must never crash, its resident
//      memory must stay within a bound after the warm-up and must not keep growing, and it
//      must end cleanly on SIGTERM with its record whole.
// It reports the CPU time per frame (median and 99th percentile), the peak resident memory
// and the growth of resident memory from the end of the warm-up to the end of the run.
// Exit status: 0 when every check held, 1 when one failed, 2 for bad arguments.
#include "GameProcess.h"
#include "RecordCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kProgramName = "copper-soak";

struct Options {
    std::string game;            // the game binary
    double seconds = 120;        // the whole soak
    std::uint32_t seed = 1;
    int kills = 6;               // runs ended by SIGKILL
    double warmUp = 20;          // seconds of the endurance run before memory is judged
    long maxRssMegabytes = 120;  // bound on resident memory after the warm-up
    double maxGrowthPercent = 5; // bound on its growth from the warm-up's end to the run's end
    std::string work;            // working directory; a temporary one when empty
    bool keep = false;           // keep the working directory
};

const char* const kUsage =
    "Usage: copper-soak [options]\n"
    "  --game FILE          the game binary (default: app/copper-lark of this build tree)\n"
    "  --seconds N          how long the whole soak runs (default 120)\n"
    "  --seed N             seed of the random touches and kill moments (default 1)\n"
    "  --kills N            runs ended by SIGKILL before the endurance run (default 6)\n"
    "  --warm-up N          seconds of the endurance run before memory is judged (default 20)\n"
    "  --max-rss-mb N       bound on resident memory after the warm-up (default 120)\n"
    "  --max-growth-pct N   bound on the growth of resident memory (default 5)\n"
    "  --work DIR           working directory (the game's data, logs, touch scripts)\n"
    "  --keep               keep the working directory\n";

[[noreturn]] void badArguments(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n%s", kProgramName, message.c_str(), kUsage);
    std::exit(2);
}

double readNumber(const std::string& name, const std::string& value, double low, double high)
{
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(number >= low && number <= high)) {
        badArguments(name + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + value + "\"");
    }
    return number;
}

// A count, a seed or a size: a fraction is refused rather than cut short.
double readWholeNumber(const std::string& name, const std::string& value, double low, double high)
{
    const double number = readNumber(name, value, low, high);
    if (number != std::floor(number)) {
        badArguments(name + " needs a whole number from " + std::to_string(static_cast<long long>(low)) + " to " +
                     std::to_string(static_cast<long long>(high)) + ", not \"" + value + "\"");
    }
    return number;
}

// The game binary of this build tree: <tree>/tools/soak/copper-soak -> <tree>/app/copper-lark.
std::string defaultGame()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return (self.parent_path().parent_path().parent_path() / "app" / "copper-lark").string();
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) badArguments("cannot make \"" + path + "\" absolute: " + error.message());
    return absolute.lexically_normal().string();
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--keep") {
            options.keep = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        static const char* const kValued[] = {"--game",       "--seconds",    "--seed", "--kills",
                                              "--warm-up",    "--max-rss-mb", "--max-growth-pct", "--work"};
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            badArguments(name.rfind("--", 0) == 0 ? "unknown option \"" + name + "\"" : "unknown argument \"" + name + "\"");
        }
        if (i + 1 >= argc) badArguments(name + " needs a value");
        const std::string value = argv[++i];
        if (name == "--game") {
            options.game = value;
        } else if (name == "--seconds") {
            options.seconds = readNumber(name, value, 1, 7 * 24 * 3600);
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readWholeNumber(name, value, 0, 4294967295.0));
        } else if (name == "--kills") {
            options.kills = static_cast<int>(readWholeNumber(name, value, 0, 10000));
        } else if (name == "--warm-up") {
            options.warmUp = readNumber(name, value, 0, 7 * 24 * 3600);
        } else if (name == "--max-rss-mb") {
            options.maxRssMegabytes = static_cast<long>(readWholeNumber(name, value, 1, 1 << 20));
        } else if (name == "--max-growth-pct") {
            options.maxGrowthPercent = readNumber(name, value, 0, 10000);
        } else if (name == "--work") {
            options.work = value;
        } else {
            badArguments("unknown option \"" + name + "\"");
        }
    }
    if (options.game.empty()) options.game = defaultGame();
    // A folder passes the access check; only a regular file can be started.
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.game, error) || ::access(options.game.c_str(), X_OK) != 0) {
        badArguments("no game binary at \"" + options.game + "\" (an executable file is needed)");
    }
    // Every path the soak hands on is absolute: the game ignores a relative XDG_DATA_HOME and
    // would fall back to the user's own record.
    options.game = absolutePath(options.game);
    if (!options.work.empty()) options.work = absolutePath(options.work);
    return options;
}

using Clock = std::chrono::steady_clock;
using soak::GameProcess;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The soak's state: where things go, what was seen, whether every check held.
class Soak {
public:
    explicit Soak(const Options& options) : _options(options), _random(options.seed) {}

    int run()
    {
        if (!prepareWork()) return 1;
        const Clock::time_point start = Clock::now();
        std::printf("%s: %s for %.0f s, seed %u, work in %s\n", kProgramName, _options.game.c_str(), _options.seconds,
                    _options.seed, _work.c_str());
        // The kill runs take at most a third of the time, the endurance run the rest.
        const double killBudget = _options.seconds / 3;
        for (int i = 0; i < _options.kills && _ok; ++i) killRun(i, killBudget / std::max(1, _options.kills));
        if (_ok) enduranceRun(start);
        report(secondsSince(start));
        if (_ok && !_options.keep && _madeWork) std::filesystem::remove_all(_work);
        if (!_ok) std::fprintf(stderr, "%s: FAILED (logs and data kept in %s)\n", kProgramName, _work.c_str());
        return _ok ? 0 : 1;
    }

private:
    bool prepareWork()
    {
        if (_options.work.empty()) {
            char pattern[] = "/tmp/copper-soak-XXXXXX";
            if (!::mkdtemp(pattern)) {
                std::fprintf(stderr, "%s: cannot make a working directory: %s\n", kProgramName, std::strerror(errno));
                return false;
            }
            _work = pattern;
            _madeWork = true;
        } else {
            _work = _options.work;
            std::error_code error;
            std::filesystem::create_directories(_work, error);
            if (error) {
                std::fprintf(stderr, "%s: cannot make %s: %s\n", kProgramName, _work.c_str(), error.message().c_str());
                return false;
            }
        }
        return true;
    }

    void fail(const std::string& message)
    {
        std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
        _ok = false;
    }

    // Starts the game on a fresh touch script; false (failed) when it cannot start.
    bool startGame(GameProcess& game, int runNumber, const std::string& frameTimes)
    {
        const std::uint32_t seed = _options.seed * 1000u + static_cast<std::uint32_t>(runNumber);
        std::vector<std::string> arguments = {"--headless", "--random-touches", std::to_string(seed)};
        if (!frameTimes.empty()) {
            arguments.push_back("--frame-times");
            arguments.push_back(frameTimes);
        }
        const std::vector<std::string> environment = {
            "XDG_DATA_HOME=" + _work + "/data", "XDG_CACHE_HOME=" + _work + "/cache", "ALSOFT_DRIVERS=null",
            "DISPLAY=", "WAYLAND_DISPLAY="};
        std::string error;
        _log = _work + "/game-" + std::to_string(runNumber) + ".log";
        if (!game.start(_options.game, arguments, environment, _log, error)) {
            fail(error);
            return false;
        }
        ++_runs;
        return true;
    }

    // A run that ended before it was told to: a clean exit is the game quitting (allowed);
    // anything else is a crash.
    bool endedCleanly(const GameProcess::Exit& exit)
    {
        if (exit.exited && exit.status == 0) return true;
        fail(exit.exited ? "the game exited with status " + std::to_string(exit.status) + " (log: " + _log + ")"
                         : "the game died of signal " + std::to_string(exit.signal) + " (" +
                               strsignal(exit.signal) + "; log: " + _log + ")");
        return false;
    }

    void checkRecord(const char* when)
    {
        const soak::RecordCheck::Result record = soak::RecordCheck::check(_work + "/data", _work + "/check");
        ++_recordChecks;
        if (!record.valid) {
            fail(std::string("the player record is damaged ") + when + ": " + record.problem);
            return;
        }
        if (!record.present) return;
        if (record.level < _lastLevel) {
            fail(std::string("the player record lost progress ") + when + ": level " + std::to_string(record.level) +
                 " after " + std::to_string(_lastLevel));
        }
        _lastLevel = std::max(_lastLevel, record.level);
        _lastRecord = record;
    }

    void killRun(int number, double meanSeconds)
    {
        GameProcess game;
        const double seconds = std::uniform_real_distribution<double>(0.2, 2 * meanSeconds - 0.2)(_random);
        if (!startGame(game, number, "")) return;
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < seconds) {
            if (!game.running()) {
                if (!endedCleanly(game.exit())) return;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        game.stop(SIGKILL, 5.0);
        ++_kills;
        checkRecord(("after a SIGKILL " + std::to_string(seconds) + " s into run " + std::to_string(number)).c_str());
    }

    void enduranceRun(Clock::time_point soakStart)
    {
        const double until = _options.seconds;
        int number = _options.kills;
        while (_ok && secondsSince(soakStart) < until - 1) {
            GameProcess game;
            const std::string frameTimes = _work + "/frame-times-" + std::to_string(number) + ".txt";
            if (!startGame(game, number, frameTimes)) return;
            _frameTimeFiles.push_back(frameTimes);
            std::vector<std::pair<double, long>> samples;  // (seconds into the run, RSS kB)
            const Clock::time_point start = Clock::now();
            bool ended = false;
            while (secondsSince(soakStart) < until) {
                if (!game.running()) {
                    ended = true;
                    break;
                }
                const long rss = game.residentKilobytes();
                if (rss > 0) samples.emplace_back(secondsSince(start), rss);
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            judgeMemory(samples);
            if (ended) {
                if (!endedCleanly(game.exit())) return;
                ++_selfEnded;
                checkRecord("after the game quit by itself");
                ++number;
                continue;
            }
            const GameProcess::Exit exit = game.stop(SIGTERM, 20.0);
            if (!(exit.exited && exit.status == 0)) {
                fail("the game did not end cleanly on SIGTERM (log: " + _log + ")");
                return;
            }
            checkRecord("after SIGTERM");
        }
    }

    static long medianOf(std::vector<long> values)
    {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    // Peak over the run; bound and growth judged after the warm-up. Growth compares the median
    // of the first tenth after the warm-up with the median of the last tenth.
    void judgeMemory(const std::vector<std::pair<double, long>>& samples)
    {
        std::vector<long> settled;
        for (const auto& [at, rss] : samples) {
            _peakKilobytes = std::max(_peakKilobytes, rss);
            if (at >= _options.warmUp) settled.push_back(rss);
        }
        if (settled.empty()) return;
        const long peakSettled = *std::max_element(settled.begin(), settled.end());
        _peakSettledKilobytes = std::max(_peakSettledKilobytes, peakSettled);
        if (peakSettled > _options.maxRssMegabytes * 1024) {
            fail("resident memory reached " + std::to_string(peakSettled / 1024) + " MB after the warm-up (bound " +
                 std::to_string(_options.maxRssMegabytes) + " MB)");
        }
        if (settled.size() < 20 || samples.back().first - _options.warmUp < _longestJudged) return;
        _longestJudged = samples.back().first - _options.warmUp;
        const std::size_t window = settled.size() / 10;
        _rssAfterWarmUp = medianOf({settled.begin(), settled.begin() + static_cast<long>(window)});
        _rssAtEnd = medianOf({settled.end() - static_cast<long>(window), settled.end()});
        _growthPercent = 100.0 * static_cast<double>(_rssAtEnd - _rssAfterWarmUp) / static_cast<double>(_rssAfterWarmUp);
        if (_growthPercent > _options.maxGrowthPercent) {
            fail("resident memory grew " + std::to_string(_growthPercent) + " % after the warm-up (bound " +
                 std::to_string(_options.maxGrowthPercent) + " %)");
        }
    }

    // Frame CPU times of the endurance runs, the first second of start-up left out of each.
    std::vector<long> frameTimes() const
    {
        std::vector<long> all;
        for (const std::string& path : _frameTimeFiles) {
            std::ifstream in(path);
            long cpu = 0;
            long wall = 0;
            for (int frame = 0; in >> cpu >> wall; ++frame) {
                if (frame >= 60) all.push_back(cpu);
            }
        }
        return all;
    }

    void report(double seconds)
    {
        std::vector<long> frames = frameTimes();
        std::sort(frames.begin(), frames.end());
        const auto at = [&frames](double fraction) {
            return frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, static_cast<std::size_t>(fraction * frames.size()))] / 1000.0;
        };
        std::printf("%s: %.0f s, %d game runs (%d killed with SIGKILL, %d quit by themselves), %d record checks\n",
                    kProgramName, seconds, _runs, _kills, _selfEnded, _recordChecks);
        std::printf("  frames measured            %zu\n", frames.size());
        std::printf("  frame CPU median           %.2f ms\n", at(0.5));
        std::printf("  frame CPU p99              %.2f ms\n", at(0.99));
        std::printf("  peak RSS                   %.1f MB\n", _peakKilobytes / 1024.0);
        std::printf("  peak RSS after warm-up     %.1f MB\n", _peakSettledKilobytes / 1024.0);
        if (_longestJudged < 0) {
            std::printf("  RSS growth after warm-up   not measured (no run lasted 5 s past the warm-up)\n");
        } else {
            std::printf("  RSS growth after warm-up   %.1f MB -> %.1f MB (%+.1f %%) over %.0f s\n",
                        _rssAfterWarmUp / 1024.0, _rssAtEnd / 1024.0, _growthPercent, _longestJudged);
        }
        if (_lastRecord.present) {
            std::printf("  player record              level %d, %d lives, %u coins\n", _lastRecord.level,
                        _lastRecord.lives, _lastRecord.coins);
        }
    }

    Options _options;
    std::mt19937 _random;
    std::string _work;
    bool _madeWork = false;
    std::string _log;
    bool _ok = true;
    int _runs = 0;
    int _kills = 0;
    int _selfEnded = 0;
    int _recordChecks = 0;
    int _lastLevel = 0;
    soak::RecordCheck::Result _lastRecord;
    std::vector<std::string> _frameTimeFiles;
    long _peakKilobytes = 0;
    long _peakSettledKilobytes = 0;
    long _rssAfterWarmUp = 0;
    long _rssAtEnd = 0;
    double _growthPercent = 0;
    double _longestJudged = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    return Soak(options).run();
}
