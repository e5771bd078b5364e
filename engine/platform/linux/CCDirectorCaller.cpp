#include "platform/linux/CCDirectorCaller.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/TouchScript.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "storage/AtomicFile.h"
#include "storage/AtomicFileStream.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {
namespace cc_director_caller {

CCDirectorCaller* s_sharedDirectorCaller = nullptr;
constexpr double kDirectorCallerRefreshRate = 60.0;

CCDirectorCaller::RunResult& directorCallerLastResult()
{
    static CCDirectorCaller::RunResult result;
    return result;
}

// The platform view of the director's GL view, or nullptr.
CCEAGLView* directorCallerCurrentView()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? static_cast<CCEAGLView*>(view->getEAGLView()) : nullptr;
}

// The seconds one frame stands for.
double directorCallerFrameSeconds(const CCDirectorCaller& caller)
{
    return std::max(caller.getInterval(), 1) / kDirectorCallerRefreshRate;
}

}  // namespace cc_director_caller
}  // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!cc_director_caller::s_sharedDirectorCaller) cc_director_caller::s_sharedDirectorCaller = new CCDirectorCaller();
    return cc_director_caller::s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy()
{
    if (!cc_director_caller::s_sharedDirectorCaller) return;
    cc_director_caller::s_sharedDirectorCaller->stopMainLoop();
    delete cc_director_caller::s_sharedDirectorCaller;
    cc_director_caller::s_sharedDirectorCaller = nullptr;
}

void CCDirectorCaller::startMainLoop()
{
    stopMainLoop();
    _linked = true;
}

void CCDirectorCaller::stopMainLoop()
{
    _linked = false;
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    stopMainLoop();
    _interval = intervalForSeconds(seconds);
    startMainLoop();
}

int CCDirectorCaller::intervalForSeconds(double seconds)
{
    return static_cast<int>(seconds * cc_director_caller::kDirectorCallerRefreshRate);
}

void CCDirectorCaller::doCaller()
{
    Director* director = Director::getInstance();
    if (CCEAGLView* view = cc_director_caller::directorCallerCurrentView()) view->makeContextCurrent();
    // The main loop may end the director, which destroys this driver: nothing after it may
    // touch a member.
    director->mainLoop();
}

CCDirectorCaller::RunSettings& CCDirectorCaller::runSettings()
{
    static RunSettings settings;
    return settings;
}

const CCDirectorCaller::RunResult& CCDirectorCaller::lastRunResult()
{
    return cc_director_caller::directorCallerLastResult();
}

namespace {
namespace cc_director_caller {

// Headless time is simulated: while this object lives, the engine's clock is a manual clock
// that moves one frame interval per frame. In a window the system clock stays.
class DirectorCallerFrameClock {
public:
    explicit DirectorCallerFrameClock(bool simulated)
    {
        if (!simulated) return;
        _clock.emplace(Clock::system().now(), Clock::system().wallNow());
        _installed.emplace(*_clock);
    }

    void advance(const CCDirectorCaller& caller)
    {
        if (_clock) _clock->advanceSeconds(directorCallerFrameSeconds(caller));
    }

private:
    std::optional<ManualClock> _clock;
    std::optional<ScopedClock> _installed;
};

// Writes a copy of the picture file `from` to `to`, whole or not at all; false (logged) when
// it cannot.
bool directorCallerCopyPicture(const std::string& from, const std::string& to)
{
    std::ifstream source(from, std::ios::binary);
    std::ostringstream bytes;
    if (!source || !(bytes << source.rdbuf())) {
        log("Cannot read %s to copy it to %s", from.c_str(), to.c_str());
        return false;
    }
    if (!AtomicFile::write(to, bytes.str())) return false;
    log("Screenshot written to %s", to.c_str());
    return true;
}

// Whether the director's view draws offscreen (or there is no view at all).
bool directorCallerIsHeadless()
{
    CCEAGLView* view = directorCallerCurrentView();
    return !view || view->isHeadless();
}

// Writes, for each frame, the CPU time the whole process spent on it and its wall-clock time
// (both from one frame's start to the next, so the renderer's own threads count too), in
// microseconds: "CPU WALL", a line per frame. The lines go to a temporary file beside the
// final name, which takes it only when the run ends with every line written.
class FrameTimeRecorder {
public:
    explicit FrameTimeRecorder(const std::string& path)
    {
        if (path.empty()) return;
        _stream.emplace(path);
        if (!_stream->file()) log("Cannot write the frame times to '%s'", path.c_str());
    }
    FrameTimeRecorder(const FrameTimeRecorder&) = delete;
    FrameTimeRecorder& operator=(const FrameTimeRecorder&) = delete;

    /// Whether frame times are asked for.
    bool requested() const { return _stream.has_value(); }

    /// A frame starts: the time since the last mark belongs to the frame before.
    void mark()
    {
        if (!_stream || !_stream->file()) return;
        const long long cpu = microseconds(CLOCK_PROCESS_CPUTIME_ID);
        const long long wall = microseconds(CLOCK_MONOTONIC);
        if (_lastCpu >= 0) std::fprintf(_stream->file(), "%lld %lld\n", cpu - _lastCpu, wall - _lastWall);
        _lastCpu = cpu;
        _lastWall = wall;
    }

    /// Ends the last frame and puts the file in place; false (logged) when it cannot be written.
    bool finish()
    {
        if (!_stream) return true;
        mark();
        return _stream->commit();
    }

private:
    static long long microseconds(clockid_t clock)
    {
        timespec now{};
        ::clock_gettime(clock, &now);
        return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

    std::optional<AtomicFileStream> _stream;
    long long _lastCpu = -1;
    long long _lastWall = -1;
};

}  // namespace cc_director_caller
}  // namespace

CCDirectorCaller::RunResult CCDirectorCaller::runLoop()
{
    const RunSettings settings = runSettings();
    const bool headless = cc_director_caller::directorCallerIsHeadless();
    cc_director_caller::DirectorCallerFrameClock frameClock(headless);
    TextureCache::setPacedDelivery(headless);
    RunResult result;
    bool screenshotRequested = false;
    int presentedInterval = -1;  // the swap interval the view was last given
    cc_director_caller::FrameTimeRecorder frameTimes(settings.frameTimesPath);
    std::vector<bool> shotWritten(settings.frameShots.size(), false);

    for (std::uint64_t frame = 0; settings.frames == 0 || frame < settings.frames; ++frame) {
        frameTimes.mark();
        // 1. Stop when the driver is gone (an ended director destroys it; asking for the
        //    director then would make a new one), stopped, or the window is closing.
        CCDirectorCaller* caller = cc_director_caller::s_sharedDirectorCaller;
        if (!caller || !caller->isRunning()) break;
        CCEAGLView* view = cc_director_caller::directorCallerCurrentView();
        if (!view || view->shouldClose()) break;

        // 2. Prepare the frame: presentation pace, the screenshot of the last frame, the
        //    scripted touches of this frame, the simulated time.
        if (caller->getInterval() != presentedInterval) {
            presentedInterval = caller->getInterval();
            view->setSwapInterval(presentedInterval);
        }
        // Every picture of this frame is taken once, under its first name, and copied to the
        // others.
        std::string picture;
        if (frame + 1 == settings.frames && !settings.screenshotPath.empty()) {
            picture = settings.screenshotPath;
            screenshotRequested = true;
        }
        std::vector<std::size_t> frameShots;
        for (std::size_t i = 0; i < settings.frameShots.size(); ++i) {
            if (settings.frameShots[i].first == frame) frameShots.push_back(i);
        }
        if (picture.empty() && !frameShots.empty()) picture = settings.frameShots[frameShots.front()].second;
        if (!picture.empty()) view->requestScreenshot(picture);
        if (settings.touches) settings.touches->deliver(frame, *view->getGLView());
        if (settings.beforeFrame) settings.beforeFrame(frame);
        frameClock.advance(*caller);

        // 3. Run the director's main loop.
        const std::uint32_t framesBefore = Director::getInstance()->getTotalFrames();
        caller->doCaller();
        ++result.frames;
        if (!cc_director_caller::s_sharedDirectorCaller) break;
        if (!frameShots.empty()) {
            CCEAGLView* current = cc_director_caller::directorCallerCurrentView();
            if (current && current->isScreenshotPending()) current->writePendingScreenshot();
            for (std::size_t index : frameShots) {
                const std::string& name = settings.frameShots[index].second;
                if (!current || !current->lastScreenshotSucceeded() ||
                    (name != picture && !cc_director_caller::directorCallerCopyPicture(picture, name))) {
                    continue;
                }
                ++result.frameShotsWritten;
                shotWritten[index] = true;
            }
        }

        // 4. A window whose frames are not drawn (animation stopped, iconified) waits for
        //    events instead of spinning.
        if (!headless && Director::getInstance()->getTotalFrames() == framesBefore) {
            if (CCEAGLView* current = cc_director_caller::directorCallerCurrentView()) {
                current->waitEvents(cc_director_caller::directorCallerFrameSeconds(*cc_director_caller::s_sharedDirectorCaller));
            }
        }
    }

    // A last frame that drew nothing is still written as it stands.
    if (screenshotRequested && cc_director_caller::s_sharedDirectorCaller) {
        CCEAGLView* view = cc_director_caller::directorCallerCurrentView();
        if (view && view->isScreenshotPending()) view->writePendingScreenshot();
        result.screenshotWritten = view && view->lastScreenshotSucceeded();
    }
    result.frameTimesWritten = frameTimes.finish();
    for (std::size_t i = 0; i < shotWritten.size(); ++i) {
        if (!shotWritten[i]) result.frameShotsMissing.push_back(settings.frameShots[i].second);
    }
    TextureCache::setPacedDelivery(false);
    cc_director_caller::directorCallerLastResult() = result;
    return result;
}

}  // namespace engine
