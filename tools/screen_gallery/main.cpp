// screen_gallery RESOURCES OUTPUT_DIR [WIDTHxHEIGHT]
//
// Draws every screen and dialog the game has, headless, and writes one PNG each into
// OUTPUT_DIR: the menu while it loads and when it is ready, the level map, each dialog's layout
// over the map, and level 1's start dialog, head-up display over the board, pause, win and lose
// dialogs. A dialog whose layout is not in the resource set is
// left out (listed on stdout). Exit status 2 for bad arguments, 1 when a picture could not be
// made.
#include "base/Clock.h"
#include "base/Log.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameMenuScene.h"
#include "screens/GameOverDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/PausePanelDialog.h"
#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"
#include "screens/GameStartup.h"
#include "screens/LayoutDialog.h"
#include "screens/LayoutPanel.h"
#include "screens/MenuLayer.h"
#include "storage/FileUtils.h"
#include "armature/ArmatureNodeReader.h"
#include "text/TextModule.h"
#include "ui/Helper.h"
#include "ui/UiModule.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
namespace screen_gallery {

constexpr const char* kProgramName = "screen_gallery";

// The dialogs' layouts, by gallery name.
const std::pair<const char*, const char*> kDialogLayouts[] = {
    {"dialog-pause", "pause.csb"},
    {"dialog-win", "GameWinPanle.csb"},
    {"dialog-lose", "GameOverPanle.csb"},
    {"dialog-shop", "SuperMarket.csb"},
    {"dialog-booster-purchase", "GameInBuyBoosterPanle.csb"},
    {"dialog-rating", "RatingPanle.csb"},
    {"dialog-guide", "Helper.csb"},
};

class Gallery {
public:
    explicit Gallery(std::string outputDir) : output(std::move(outputDir)) {}

    /// Runs `n` frames of 1/60 s.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advanceSeconds(1.0 / 60.0);
            engine::Director::getInstance()->mainLoop();
        }
    }

    /// Draws one more frame into OUTPUT_DIR/name.png.
    bool shoot(const std::string& name)
    {
        auto* view = static_cast<engine::CCEAGLView*>(engine::Director::getInstance()->getOpenGLView()->getEAGLView());
        view->requestScreenshot(output + "/" + name + ".png");
        frames(1);
        if (view->isScreenshotPending()) view->writePendingScreenshot();
        if (!view->lastScreenshotSucceeded()) {
            std::fprintf(stderr, "%s: %s.png could not be written\n", kProgramName, name.c_str());
            failed = true;
            return false;
        }
        std::printf("%s.png\n", name.c_str());
        return true;
    }

    void run()
    {
        engine::Director* director = engine::Director::getInstance();
        // The menu while it loads, then ready.
        game::GameMenuScene* menu = game::GameMenuScene::create();
        director->runWithScene(menu);
        for (int i = 0; i < 600 && menu->getMenuLayer() == nullptr; ++i) frames(1);  // its sheets' pages
        frames(3);
        shoot("menu-loading");
        for (int i = 0; i < 600 && !game::MenuLayer::isPreloadComplete(); ++i) frames(1);
        frames(30);
        shoot("menu");
        // The level map.
        auto* display = game::GameDisplayScene::create();
        director->replaceScene(display);
        frames(60);
        shoot("map");
        // Each dialog over the map.
        for (const auto& [name, file] : kDialogLayouts) {
            if (!engine::FileUtils::getInstance()->isFileExist(file)) {
                std::printf("%s: no %s in the resource set\n", name, file);
                continue;
            }
            game::LayoutDialog* dialog = game::LayoutDialog::create(file);
            if (dialog == nullptr) {
                std::fprintf(stderr, "%s: %s gives no panel\n", kProgramName, file);
                failed = true;
                continue;
            }
            dialog->show();
            frames(60);
            shoot(name);
            dialog->hide();
            frames(3);
        }
        // Level 1 as a player meets it: its start dialog over the map, then the head-up display
        // over the board, and the dialogs of a level: pause, won and lost.
        if (game::StartLevelDialog::showForLevel(1)) {
            frames(60);
            shoot("level-start");
            game::StartLevelDialog::getInstance()->close();
            frames(3);
        } else {
            std::fprintf(stderr, "%s: level 1 opens no start dialog\n", kProgramName);
            failed = true;
            return;
        }
        game::GameRandom::seed(1);
        display->setMode(game::GameDisplayScene::kModeGameplay);
        frames(120);
        shoot("level-hud");
        game::PausePanelDialog::open();
        frames(60);
        shoot("level-pause");
        game::PausePanelDialog::getInstance()->hide();
        frames(3);
        game::GGame* level = game::GGame::getInstance();
        level->setScore(level->scoreTargets.empty() ? 0 : level->scoreTargets[1]);
        game::GameWinDialog* win = game::GameWinDialog::open(nullptr);
        frames(120);
        shoot("level-won");
        if (win != nullptr) win->hide();
        frames(3);
        game::GameOverDialog* lost = game::GameOverDialog::open(nullptr);
        frames(120);
        shoot("level-lost");
        if (lost != nullptr) lost->hide();
        frames(3);
    }

    bool failed = false;

private:
    std::string output;
    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock installed{clock};
};

}  // namespace screen_gallery
}  // namespace

int main(int argc, char** argv)
{
    using namespace screen_gallery;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s RESOURCES OUTPUT_DIR [WIDTHxHEIGHT]\n", kProgramName);
        return 2;
    }
    engine::ProgramOptions& options = engine::ProgramOptions::current();
    options.displayMode = engine::ProgramOptions::DisplayMode::HEADLESS;
    options.resourceDirectory = argv[1];
    options.width = 450;
    options.height = 800;
    if (argc == 4 && std::sscanf(argv[3], "%dx%d", &options.width, &options.height) != 2) {
        std::fprintf(stderr, "%s: the size must be WIDTHxHEIGHT, not \"%s\"\n", kProgramName, argv[3]);
        return 2;
    }
    ::mkdir(argv[2], 0755);
    engine::installTextModule();
    engine::ui::installUiModule();
    engine::studio::registerArmatureReaders();

    engine::Director* director = engine::Director::getInstance();
    engine::GLViewImpl* view = engine::GLViewImpl::create("CopperLarkTale");
    if (view == nullptr) {
        std::fprintf(stderr, "%s: no offscreen surface could be made\n", kProgramName);
        return 1;
    }
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640.0f, 1140.0f, engine::ResolutionPolicy::FIXED_WIDTH);
    game::prepareGameLaunch();
    engine::TextureCache::setPacedDelivery(true);  // the same pictures on every run

    Gallery gallery(argv[2]);
    gallery.run();
    engine::TextureCache::setPacedDelivery(false);
    engine::Director::destroyInstance();
    return gallery.failed ? 1 : 0;
}
