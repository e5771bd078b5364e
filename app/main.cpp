// Entry point of Copper Lark Tale.
//
// Reads the program's options, then starts the application: a window when a display exists
// (unless --headless), otherwise an offscreen surface driven frame by frame. Until the game's
// own start-up code takes over, the application shows the engine's demo scene (DemoScene.h).
#include "DemoScene.h"
#include "armature/ArmatureNodeReader.h"
#include "base/Log.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/GlfwWindow.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/TouchScript.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "text/TextModule.h"
#include "ui/UiModule.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
namespace app_main {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1140.0f;

// Engine-only start-up: the view, the frame interval, the design resolution and the demo scene.
class EngineAppDelegate : public engine::Application {
public:
    void initGLContextAttrs() override
    {
        engine::GLContextAttrs attrs;
        attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
        attrs.depthBits = 24;
        attrs.stencilBits = 8;
        engine::GLView::setGLContextAttrs(attrs);
    }

    bool applicationDidFinishLaunching() override
    {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            engine::GLViewImpl* view = engine::GLViewImpl::create("CopperLarkTale");
            if (!view) return false;
            view->getPlatformView()->setMultipleTouchEnabled(false);
            director->setOpenGLView(view);
        }
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0f / 60.0f);
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                           engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Scene* scene = demo::createDemoScene();
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override
    {
        engine::Director::getInstance()->stopAnimation();
    }

    void applicationWillEnterForeground() override
    {
        engine::Director::getInstance()->startAnimation();
    }
};

constexpr const char* kProgramName = "copper-lark";

// An error of this run, on stderr with the program's name.
void reportError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

// Fills the frame clock's settings from the options; false (reported) for an unreadable script.
bool configureRun(const engine::ProgramOptions& options)
{
    engine::CCDirectorCaller::RunSettings& settings = engine::CCDirectorCaller::runSettings();
    settings.frames = static_cast<std::uint64_t>(options.frames);
    settings.screenshotPath = options.screenshotPath;
    if (!options.touchScriptPath.empty()) {
        auto script = std::make_shared<engine::TouchScript>();
        std::string error;
        if (!engine::TouchScript::load(options.touchScriptPath, *script, error)) {
            reportError(error);
            return false;
        }
        settings.touches = script;
    }
    return true;
}

}  // namespace app_main
}  // namespace

int main(int argc, char** argv)
{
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
    engine::installTextModule();
    engine::ui::installUiModule();
    engine::studio::registerArmatureReaders();

    int status = 0;
    {
        app_main::EngineAppDelegate application;
        application.initGLContextAttrs();
        application.run();
        if (engine::CCDirectorCaller::lastRunResult().frames == 0) {
            const std::string& windowFailure = engine::GlfwWindow::lastFailure();
            app_main::reportError(windowFailure.empty() ? "the application did not start" : windowFailure);
            status = 1;
        }
        engine::Director::destroyInstance();
    }
    if (!parsed.options.screenshotPath.empty() &&
        !engine::CCDirectorCaller::lastRunResult().screenshotWritten) {
        app_main::reportError("no screenshot was written to " + parsed.options.screenshotPath);
        status = 1;
    }
    return status;
}
