#include "platform/linux/CCDirectorCaller.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/TouchScript.h"
#include "scene/Director.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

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

}  // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedDirectorCaller) s_sharedDirectorCaller = new CCDirectorCaller();
    return s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy()
{
    if (!s_sharedDirectorCaller) return;
    s_sharedDirectorCaller->stopMainLoop();
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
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
    return static_cast<int>(seconds * kDirectorCallerRefreshRate);
}

void CCDirectorCaller::doCaller()
{
    Director* director = Director::getInstance();
    if (CCEAGLView* view = directorCallerCurrentView()) view->makeContextCurrent();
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
    return directorCallerLastResult();
}

CCDirectorCaller::RunResult CCDirectorCaller::runLoop()
{
    const RunSettings settings = runSettings();
    RunResult result;
    CCEAGLView* startView = directorCallerCurrentView();
    const bool headless = !startView || startView->isHeadless();

    // Headless time is simulated: the clock moves one frame interval per frame.
    std::optional<ManualClock> frameClock;
    std::optional<ScopedClock> installedClock;
    if (headless) {
        frameClock.emplace(Clock::system().now(), Clock::system().wallNow());
        installedClock.emplace(*frameClock);
    }

    bool screenshotRequested = false;
    int presentedInterval = -1;  // the swap interval the view was last given
    for (std::uint64_t frame = 0; settings.frames == 0 || frame < settings.frames; ++frame) {
        // An ended director destroys the driver; asking for the director then would make a
        // new one, so the driver is checked first.
        CCDirectorCaller* caller = s_sharedDirectorCaller;
        if (!caller || !caller->isRunning()) break;
        GLView* glView = Director::getInstance()->getOpenGLView();
        CCEAGLView* view = directorCallerCurrentView();
        if (!glView || !view || view->shouldClose()) break;

        if (caller->getInterval() != presentedInterval) {
            presentedInterval = caller->getInterval();
            view->setSwapInterval(presentedInterval);
        }
        const bool lastFrame = settings.frames != 0 && frame + 1 == settings.frames;
        if (lastFrame && !settings.screenshotPath.empty()) {
            view->requestScreenshot(settings.screenshotPath);
            screenshotRequested = true;
        }
        if (settings.touches) settings.touches->deliver(frame, *glView);
        if (frameClock) frameClock->advanceSeconds(directorCallerFrameSeconds(*caller));
        const std::uint32_t framesBefore = Director::getInstance()->getTotalFrames();
        caller->doCaller();
        ++result.frames;
        if (!s_sharedDirectorCaller) break;

        // A window whose frames are not drawn (animation stopped, iconified) waits for events
        // instead of spinning.
        if (!headless && Director::getInstance()->getTotalFrames() == framesBefore) {
            if (CCEAGLView* current = directorCallerCurrentView()) {
                current->waitEvents(directorCallerFrameSeconds(*s_sharedDirectorCaller));
            }
        }
    }

    if (screenshotRequested && s_sharedDirectorCaller) {
        CCEAGLView* view = directorCallerCurrentView();
        if (view && view->isScreenshotPending()) view->writePendingScreenshot();
        result.screenshotWritten = view && view->lastScreenshotSucceeded();
    }
    directorCallerLastResult() = result;
    return result;
}

}  // namespace engine
