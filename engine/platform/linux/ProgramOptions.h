#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The program's command-line options and what the platform layer reads of them: how to show
/// the game, how long to run, where to write a screenshot, the window size, the resources and
/// a touch script for headless runs.
struct ProgramOptions {
    /// How frames are shown.
    enum class DisplayMode {
        AUTOMATIC,  ///< a window when a display exists, else headless
        HEADLESS,   ///< an offscreen surface, frames back to back with a fixed time step
        WINDOWED,   ///< a window with vsync
    };

    DisplayMode displayMode = DisplayMode::AUTOMATIC;
    /// Frames to run before stopping; 0 runs until the director ends or the window closes.
    int frames = 0;
    /// PNG file that receives the last frame; empty for none.
    std::string screenshotPath;
    /// Further frames written as PNG files: (frame, file), frame 0 being the first.
    std::vector<std::pair<int, std::string>> frameShots;
    /// Window (or headless surface) size in pixels; portrait, fits a laptop screen.
    int width = 450;
    int height = 800;
    /// Whether --size was given. Without it a window takes the largest size of this shape
    /// that fits the screen's work area.
    bool sizeGiven = false;
    /// Directory holding the game's resources; empty for the default.
    std::string resourceDirectory;
    /// Touch script played in a headless run; empty for none.
    std::string touchScriptPath;
    /// Random touches from this seed are played in a headless run (soak runs); see
    /// randomTouches.
    std::uint32_t randomTouchSeed = 0;
    bool randomTouches = false;
    /// The seed of the game's random draws (--seed); unseeded runs draw from the system.
    std::uint32_t seed = 0;
    bool seeded = false;
    /// File that receives the CPU and wall-clock time of every frame ("CPU WALL" in
    /// microseconds, a line each); empty for none.
    std::string frameTimesPath;
    /// File that receives the textures held at the end of the run (the texture cache's list:
    /// a line each, a texture given back while it is not shown has GL name 0); empty for none.
    std::string textureReportPath;
    /// --help was given: print usage() and stop.
    bool showHelp = false;

    /// The result of parse (below).
    struct ParseResult;

    /// Reads argv[1 ..]; each option is "--name value" or "--name=value". Unknown options,
    /// missing or malformed values, --screenshot without --frames, sizes outside 1 .. 16384,
    /// --resources naming anything but an existing directory and --touches naming a directory
    /// give an error.
    static ParseResult parse(int argc, const char* const argv[]);

    /// The text printed by --help.
    static const char* usage();

    /// Whether this run draws offscreen: HEADLESS, or AUTOMATIC without a display.
    bool isHeadless() const;

    /// The options of this process, as the platform layer reads them (defaults until set).
    static ProgramOptions& current();
};

/// The options read, or a message saying what was wrong.
struct ProgramOptions::ParseResult {
    ProgramOptions options;
    std::string error;  ///< empty when parsing succeeded
    bool ok() const { return error.empty(); }
};

}  // namespace engine
