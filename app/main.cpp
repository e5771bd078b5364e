// Entry point of Copper Lark Tale.
//
// Reads the program's options, then starts the game: a window when a display exists (unless
// --headless), otherwise an offscreen surface driven frame by frame. The game itself starts
// in AppDelegate. Closing the window, SIGTERM, SIGINT (Ctrl-C) or SIGHUP (the terminal closed)
// ends the run after the current frame and saves the player record.
#include "AppDelegate.h"
#include "RandomTouchPlayer.h"
#include "armature/ArmatureNodeReader.h"
#include "base/Log.h"
#include "base/RandomHelper.h"
#include "base/RunFailures.h"
#include "platform/GLView.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/GlfwWindow.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/TouchScript.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "shell/GameRandom.h"
#include "storage/AtomicFile.h"
#include "storage/UserDefault.h"
#include "text/TextModule.h"
#include "ui/UiModule.h"

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace {
namespace app_main {

volatile std::sig_atomic_t terminationRequested = 0;
volatile std::sig_atomic_t inBackground = 0;

// SIGTERM, SIGINT and SIGHUP end the run at the next frame, where the record is saved. In the
// background no frame runs, but the record was saved on the way there, so the default action is
// safe.
extern "C" void onTerminationSignal(int signal)
{
    if (inBackground != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    terminationRequested = 1;
}

// Ends the director once a termination signal has arrived (checked every frame).
class TerminationWatch : public engine::Ref {
public:
    void check(float /*dt*/)
    {
        if (terminationRequested != 0) engine::Director::getInstance()->end();
    }
};

class CopperLarkApplication : public app::AppDelegate {
public:
    bool applicationDidFinishLaunching() override
    {
        if (!app::AppDelegate::applicationDidFinishLaunching()) return false;
        engine::Director::getInstance()->getScheduler()->schedule(
            engine::scheduleSelector(&TerminationWatch::check), &watch, 0.0f, false);
        return true;
    }
    void applicationDidEnterBackground() override
    {
        app::AppDelegate::applicationDidEnterBackground();
        inBackground = 1;
    }
    void applicationWillEnterForeground() override
    {
        inBackground = 0;
        app::AppDelegate::applicationWillEnterForeground();
    }

private:
    TerminationWatch watch;
};

constexpr const char* kProgramName = "copper-lark";

// A sanitizer build frees everything before it ends, so that its leak check sees what is left.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTearDownAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kTearDownAtExit = true;
#else
constexpr bool kTearDownAtExit = false;
#endif
#else
constexpr bool kTearDownAtExit = false;
#endif

// An error of this run, on stderr with the program's name.
void reportError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

// Writes the texture cache's list of the textures held now to `path`, whole or not at all (an
// earlier report stays as it was); false when it cannot.
bool writeTextureReport(const std::string& path)
{
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    const std::string report = textures != nullptr ? textures->getCachedTextureInfo() : std::string();
    return engine::AtomicFile::write(path, report);
}

// Fills the frame clock's settings from the options; false (reported) for an unreadable script.
bool configureRun(const engine::ProgramOptions& options)
{
    engine::CCDirectorCaller::RunSettings& settings = engine::CCDirectorCaller::runSettings();
    settings.frames = static_cast<std::uint64_t>(options.frames);
    settings.screenshotPath = options.screenshotPath;
    settings.frameTimesPath = options.frameTimesPath;
    for (const auto& [frame, path] : options.frameShots) settings.frameShots.emplace_back(frame, path);
    if (!options.touchScriptPath.empty()) {
        auto script = std::make_shared<engine::TouchScript>();
        std::string error;
        if (!engine::TouchScript::load(options.touchScriptPath, *script, error)) {
            reportError(error);
            return false;
        }
        settings.touches = script;
    }
    if (options.randomTouches) {
        auto player = std::make_shared<app::RandomTouchPlayer>(options.randomTouchSeed);
        settings.beforeFrame = [player](std::uint64_t frame) {
            engine::Director* director = engine::Director::getInstance();
            if (engine::GLView* view = director->getOpenGLView()) player->play(frame, *view, director->getRunningScene());
        };
    }
    return true;
}

}  // namespace app_main
}  // namespace

int main(int argc, char** argv)
{
    // Pictures are decoded into large buffers that live only until they are uploaded. By
    // default glibc raises the size above which a block gets a mapping of its own each time
    // such a buffer is freed, until the buffers come from the heap, where the holes they leave
    // stay with the process (20 MB while a level plays). Held at its starting value, the
    // threshold gives every large buffer back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const engine::ProgramOptions::ParseResult parsed = engine::ProgramOptions::parse(argc, argv);
    if (!parsed.ok()) {
        app_main::reportError(parsed.error);
        std::fputs(engine::ProgramOptions::usage(), stderr);
        return 2;
    }
    if (parsed.options.showHelp) {
        std::fputs(engine::ProgramOptions::usage(), stdout);
        return 0;
    }
    engine::log("Copper Lark Tale %s", COPPER_VERSION);
    engine::ProgramOptions::current() = parsed.options;
    if (parsed.options.isHeadless()) {
        engine::log("Drawing offscreen at %d x %d%s", parsed.options.width, parsed.options.height,
                    parsed.options.frames == 0 ? " until the game ends (no --frames given)" : "");
    }
    if (!app_main::configureRun(parsed.options)) return 2;
    if (parsed.options.seeded) {
        // The board's draws and the effects' draws (particles, sparkles) both follow the seed,
        // so a scripted run repeats frame for frame.
        game::GameRandom::setRunSeed(parsed.options.seed);
        engine::RandomHelper::seed(parsed.options.seed);
    }
    engine::installTextModule();
    engine::ui::installUiModule();
    engine::studio::registerArmatureReaders();

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, app_main::onTerminationSignal);
    int status = 0;
    {
        app_main::CopperLarkApplication application;
        application.initGLContextAttrs();
        application.run();
        application.applicationWillTerminate();
        if (!parsed.options.textureReportPath.empty() && !app_main::writeTextureReport(parsed.options.textureReportPath)) {
            app_main::reportError("no texture report was written to " + parsed.options.textureReportPath);
            status = 1;
        }
        if (engine::CCDirectorCaller::lastRunResult().frames == 0) {
            const std::string& windowFailure = engine::GlfwWindow::lastFailure();
            app_main::reportError(windowFailure.empty() ? "the application did not start" : windowFailure);
            status = 1;
        }
        // What the run failed to do is said on stderr and ends it with status 1: a record that
        // was not saved and a screen that could not be built were said as they happened.
        auto reportRunFailures = [&parsed, &status] {
            const engine::CCDirectorCaller::RunResult& result = engine::CCDirectorCaller::lastRunResult();
            if (!parsed.options.screenshotPath.empty() && !result.screenshotWritten) {
                app_main::reportError("no screenshot was written to " + parsed.options.screenshotPath);
                status = 1;
            }
            for (const std::string& shot : result.frameShotsMissing) {
                app_main::reportError("no screenshot was written to " + shot);
                status = 1;
            }
            if (!result.frameTimesWritten) {
                app_main::reportError("the frame times could not be written to " + parsed.options.frameTimesPath);
                status = 1;
            }
            if (engine::RunFailures::any()) status = 1;
        };
        if (!app_main::kTearDownAtExit) {
            // The record is saved and the sound closed; the settings go to disk now. Freeing
            // the scene, the textures and the GL context one by one would only delay the end:
            // the system takes them back at once.
            engine::UserDefault::destroyInstance();
            reportRunFailures();
            std::fflush(nullptr);
            std::_Exit(status);
        }
        engine::Director::destroyInstance();
        reportRunFailures();
    }
    return status;
}
