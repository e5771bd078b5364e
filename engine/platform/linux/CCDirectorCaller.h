#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TouchScript;

/// The frame clock: calls the director's main loop once per frame interval.
///
/// In a window, frames are paced by the display (vsync, presenting once every `interval`
/// refreshes). Headless, frames run back to back and the engine's clock is a manual clock
/// that advances exactly interval / 60 s per frame, and asynchronous texture loads are handed
/// over one per frame (TextureCache::setPacedDelivery), so a headless run is deterministic.
/// runLoop drives the frames until the loop stops: the director ends, the window closes, or
/// the frame limit of the run settings is reached.
class CCDirectorCaller {
public:
    /// What a run does besides drawing frames (set before Application::run).
    struct RunSettings {
        std::uint64_t frames = 0;                   ///< stop after this many; 0: no limit
        std::string screenshotPath;                 ///< PNG of the last frame; empty: none
        std::shared_ptr<const TouchScript> touches; ///< touches played before their frames
        std::vector<std::pair<std::uint64_t, std::string>> frameShots; ///< (frame, PNG file)
        std::string frameTimesPath;                 ///< "CPU WALL" µs per frame; empty: none
        std::function<void(std::uint64_t frame)> beforeFrame; ///< called after the touches of a frame
    };

    /// What the last runLoop did.
    struct RunResult {
        std::uint64_t frames = 0;       ///< main-loop calls made
        bool screenshotWritten = false; ///< the requested screenshot was written
        std::size_t frameShotsWritten = 0; ///< frame shots written
        std::vector<std::string> frameShotsMissing; ///< frame shots asked for and not written
        bool frameTimesWritten = true;  ///< the frame times asked for are in place (true: none asked)
    };

    /// The shared driver, created on first use (interval 0 until set, i.e. no link).
    static CCDirectorCaller* sharedDirectorCaller();
    /// Stops and deletes the shared driver; runLoop then ends after the current frame.
    static void destroy();

    /// Replaces the link: frames run from now on, every `interval` refreshes.
    void startMainLoop();
    /// Removes the link: runLoop ends after the current frame.
    void stopMainLoop();
    /// Stops the loop, sets interval = seconds × 60 (truncated) and starts it again.
    void setAnimationInterval(double seconds);
    /// One frame: makes the director's view's context current and calls its main loop.
    void doCaller();

    /// Display refreshes per frame.
    int getInterval() const { return _interval; }
    void setInterval(int interval) { _interval = interval; }
    /// Whether a link is attached (frames are running).
    bool isRunning() const { return _linked; }

    /// The settings the next runLoop uses.
    static RunSettings& runSettings();
    /// Drives frames while the shared driver runs; returns (and keeps) what it did.
    static RunResult runLoop();
    /// What the last runLoop did.
    static const RunResult& lastRunResult();

    /// Refreshes per frame for an animation interval: seconds × 60, truncated toward zero.
    static int intervalForSeconds(double seconds);

private:
    CCDirectorCaller() = default;

    bool _linked = false;
    int _interval = 0;
};

}  // namespace engine
