/*
 * Turns the command line into a ProgramOptions value. parse walks argv once, finds each name in a
 * static table, and lets the entry's handler check the text and write the fields. Errors travel as
 * plain strings: an empty one means success, and the first non-empty one ends the walk. parse
 * writes only to the result it returns, so current() keeps its defaults until a caller stores
 * options there.
 */
#include "platform/linux/ProgramOptions.h"

#include <sys/stat.h>

#include "platform/linux/UrlOpener.h"

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace engine {

namespace {
namespace program_options {

// Both limits fit in an int, so the casts from long after a successful readInteger lose nothing.
constexpr long kProgramOptionsMaxSide = 16384;
constexpr long kProgramOptionsMaxFrames = 1000000000;

// Reads a whole decimal number in low .. high. `value` is written only on success, so a caller's
// variable keeps its old content when the text is refused.
bool readInteger(const std::string& text, long low, long high, long& value)
{
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    // strtol reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // `end` stops at the first character that is not part of the number: "12x" stops at the x and
    // is refused.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// A seed option's value, 0 .. 4294967295: empty when it reads, else the error naming `option`.
std::string readSeed(const char* option, const std::string& value, std::uint32_t& seed)
{
    long read = 0;
    // The upper bound is 2^32 - 1, so this relies on a long of 64 bits; the cast below then keeps
    // the value exactly.
    if (!readInteger(value, 0, 4294967295L, read)) {
        return std::string(option) + " needs a seed from 0 to 4294967295, not \"" + value + "\"";
    }
    seed = static_cast<std::uint32_t>(read);
    return std::string();
}

// "WIDTHxHEIGHT", both sides 1 .. 16384.
bool readSize(const std::string& text, int& width, int& height)
{
    // The split is at the first 'x': "450x800" gives 450 and 800, while "450x800x2" leaves "800x2"
    // for the height, which readInteger refuses. "x800" fails on its empty left side.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) return false;
    long w = 0;
    long h = 0;
    if (!readInteger(text.substr(0, cross), 1, kProgramOptionsMaxSide, w) ||
        !readInteger(text.substr(cross + 1), 1, kProgramOptionsMaxSide, h)) {
        return false;
    }
    // Written only once both sides have been read, so a bad height does not leave a new width
    // behind.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// stat follows symbolic links, so a link to a directory counts as one. A path that is missing or
// cannot be examined gives false, which is why --resources refuses it while the options naming a
// file let it through.
bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One table row. takesValue tells parse whether to fetch a value before calling `apply`; a
// switch's handler is called with an empty string and ignores it.
struct ProgramOption {
    const char* name;
    bool takesValue;
    // Applies the option; returns an error message or an empty string.
    std::function<std::string(ProgramOptions&, const std::string&)> apply;
};

// Compares the whole name, so abbreviations are not found; null means unknown. The table is
// static, so the returned pointer stays valid after the call.
const ProgramOption* programOptionsFind(const std::string& name)
{
    static const ProgramOption kOptions[] = {
        {"--help", false,
         [](ProgramOptions& o, const std::string&) { o.showHelp = true; return std::string(); }},
        {"-h", false,
         [](ProgramOptions& o, const std::string&) { o.showHelp = true; return std::string(); }},
        {"--headless", false,
         [](ProgramOptions& o, const std::string&) {
             o.displayMode = ProgramOptions::DisplayMode::HEADLESS;
             return std::string();
         }},
        {"--windowed", false,
         [](ProgramOptions& o, const std::string&) {
             // This and --headless write the same field, so the later of the two on the command
             // line wins.
             o.displayMode = ProgramOptions::DisplayMode::WINDOWED;
             return std::string();
         }},
        {"--frames", true,
         [](ProgramOptions& o, const std::string& value) {
             long frames = 0;
             // The lower bound is 1 because 0 in `frames` already means a run without a limit.
             if (!readInteger(value, 1, kProgramOptionsMaxFrames, frames)) {
                 return "--frames needs a whole number of at least 1, not \"" + value + "\"";
             }
             o.frames = static_cast<int>(frames);
             return std::string();
         }},
        {"--screenshot", true,
         [](ProgramOptions& o, const std::string& value) {
             o.screenshotPath = value;
             return std::string();
         }},
        {"--shot", true,
         [](ProgramOptions& o, const std::string& value) {
             const std::size_t colon = value.find(':');
             long frame = 0;
             // Splits at the first colon, so the file name may hold more of them: "3:a:b.png" is
             // frame 3 and file "a:b.png". A colon at the very end leaves no file name and is
             // refused. Frame 0 is allowed, as it is the first.
             if (colon == std::string::npos || colon + 1 == value.size() ||
                 !readInteger(value.substr(0, colon), 0, kProgramOptionsMaxFrames, frame)) {
                 return "--shot needs FRAME:FILE, not \"" + value + "\"";
             }
             // Appends instead of replacing, so each --shot on the command line adds a picture.
             o.frameShots.emplace_back(static_cast<int>(frame), value.substr(colon + 1));
             return std::string();
         }},
        {"--size", true,
         [](ProgramOptions& o, const std::string& value) {
             if (!readSize(value, o.width, o.height)) {
                 return "--size needs WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + value +
                        "\"";
             }
             o.sizeGiven = true;
             return std::string();
         }},
        {"--resources", true,
         [](ProgramOptions& o, const std::string& value) {
             if (!isDirectory(value)) {
                 return "--resources \"" + value + "\" is not an existing directory";
             }
             o.resourceDirectory = value;
             return std::string();
         }},
        {"--touches", true,
         [](ProgramOptions& o, const std::string& value) {
             if (isDirectory(value)) return "--touches \"" + value + "\" is a directory";
             o.touchScriptPath = value;
             return std::string();
         }},
        {"--random-touches", true,
         [](ProgramOptions& o, const std::string& value) {
             // A flag separate from the seed is needed because 0 is a valid seed and cannot stand
             // for "not given".
             o.randomTouches = true;
             return readSeed("--random-touches", value, o.randomTouchSeed);
         }},
        {"--seed", true,
         [](ProgramOptions& o, const std::string& value) {
             o.seeded = true;
             return readSeed("--seed", value, o.seed);
         }},
        {"--frame-times", true,
         [](ProgramOptions& o, const std::string& value) {
             if (isDirectory(value)) return "--frame-times \"" + value + "\" is a directory";
             o.frameTimesPath = value;
             return std::string();
         }},
        {"--texture-report", true,
         [](ProgramOptions& o, const std::string& value) {
             if (isDirectory(value)) return "--texture-report \"" + value + "\" is a directory";
             o.textureReportPath = value;
             return std::string();
         }},
    };
    for (const ProgramOption& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace program_options
}  // namespace

// Each turn of the loop handles one option and, for the "--name value" form, also consumes the
// argument after it. On an error the options read so far stay in the result, so a caller has to
// check ok() before using them.
ProgramOptions::ParseResult ProgramOptions::parse(int argc, const char* const argv[])
{
    ParseResult result;
    // argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        const std::size_t equals = argument.find('=');
        // Without an equals sign find gives npos and substr takes the whole argument. Only the
        // first sign splits, so "--shot=0:a=b.png" keeps "0:a=b.png" as its value.
        const std::string name = argument.substr(0, equals);
        const program_options::ProgramOption* option = program_options::programOptionsFind(name);
        if (!option) {
            result.error = "unknown option \"" + argument + "\"";
            return result;
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                result.error = name + " takes no value";
                return result;
            }
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            // The next argument is taken as the value whatever it looks like: in "--screenshot
            // --help" the file is named "--help".
            if (i + 1 >= argc || !argv[i + 1]) {
                result.error = name + " needs a value";
                return result;
            }
            value = argv[++i];
        }
        // Catches "--frames=" and an empty following argument, so the handlers of options with a
        // value do not see an empty one.
        if (option->takesValue && value.empty()) {
            result.error = name + " needs a value";
            return result;
        }
        result.error = option->apply(result.options, value);
        if (!result.error.empty()) return result;
    }
    // A run without a frame limit has no last frame known in advance to write.
    if (!result.options.screenshotPath.empty() && result.options.frames == 0 && !result.options.showHelp) {
        result.error = "--screenshot needs --frames: it writes the last of the frames run";
    }
    return result;
}

const char* ProgramOptions::usage()
{
    // This list is kept by hand beside the option table: a new entry there shows up here only when
    // its line is added too. The sizes quoted for --size repeat the defaults of `width` and
    // `height`.
    return "Usage: copper-lark [options]\n"
           "  --headless            draw offscreen (the default when no display exists)\n"
           "  --windowed            open a window even when headless would be chosen\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot FILE     write the last frame to FILE as PNG (with --frames)\n"
           "  --shot FRAME:FILE     write frame FRAME (0 is the first) to FILE as PNG; repeatable\n"
           "  --size WxH            window or surface size in pixels (default: headless 450x800,\n"
           "                        a window as large as the screen allows of that shape)\n"
           "  --resources DIR       directory holding the game's resources\n"
           "  --touches FILE        play the touches in FILE (headless runs); each line is\n"
           "                        \"FRAME PHASE X Y\": PHASE began, moved, ended or cancelled,\n"
           "                        X Y in design points from the bottom left; '#' starts a comment\n"
           "  --random-touches SEED play seeded random taps and swipes (headless runs): on the\n"
           "                        buttons shown, anywhere, and across neighbouring cells\n"
           "  --seed N              seed the game's random draws (0 to 4294967295): every level\n"
           "                        is then dealt the same board and the same later draws for\n"
           "                        the same N, so a headless or scripted run repeats exactly\n"
           "  --frame-times FILE    write the CPU and wall-clock time of every frame to FILE, a\n"
           "                        line each: \"CPU WALL\" in microseconds, the whole process\n"
           "  --texture-report FILE write the textures held at the end of the run to FILE, a line\n"
           "                        each with its size in pixels, bits per pixel and kilobytes\n"
           "  --help, -h            print this text\n"
           "In a window the left mouse button is the finger, Escape is the back key, and closing\n"
           "the window saves the player record and quits.\n";
}

bool ProgramOptions::isHeadless() const
{
    // An explicit mode answers without looking for a display; only AUTOMATIC leaves the switch and
    // asks UrlOpener.
    switch (displayMode) {
    case DisplayMode::HEADLESS:
        return true;
    case DisplayMode::WINDOWED:
        return false;
    case DisplayMode::AUTOMATIC:
        break;
    }
    return !UrlOpener::hasDisplay();
}

ProgramOptions& ProgramOptions::current()
{
    // Built on the first call and shared from then on: a change made through the reference is seen
    // by later callers.
    static ProgramOptions options;
    return options;
}

}  // namespace engine
