// screen_gallery RESOURCES WINNING_LINES OUTPUT_DIR [WIDTHxHEIGHT]
//
// Draws every screen and dialog the game has, headless, and writes one PNG each into
// OUTPUT_DIR: the menu while it loads and when it is ready, the level map, each dialog's layout
// over the map, the shop on both pages with a purchase's banner, the booster-unlocked and gem
// purchase dialogs, and level 1's start dialog, head-up display over the board, booster mode,
// tutorial steps and pause dialog, the rating dialog and the start award and hint panels. The
// end of a level is played, not staged: a level won with its stored winning line (WINNING_LINES,
// the level bot's file) shows the win dialog over the board the bonus left; a level played badly
// to its last move shows the continue offer, then, declined, the lose dialog. Then a shipped level
// of each of the six types a few moves in (level-hud-<type>), the puzzle played on until no move
// is left for its bombs offer. A dialog whose layout is not in the resource set is left out
// (listed on stdout). Exit status 2 for bad arguments (a RESOURCES that is no folder, no winning
// line, a bad size), 1 when a picture could not be made or a level did not end as it should.
#include "base/Clock.h"
#include "base/Log.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "WinningLines.h"
#include "pieces/ControllerBoosters.h"
#include "screens/BoosterNode.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "screens/GameMenuScene.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "board/MatchFinder.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameStartAwardPanle.h"
#include "screens/RatingPanleDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/PausePanelDialog.h"
#include "screens/StartLevelDialog.h"
#include "screens/BoosterUnlockDialog.h"
#include "screens/GameBuyGemsDialog.h"
#include "screens/SuperMarket.h"
#include "screens/SuperMarketDialog.h"
#include "screens/TipsTop.h"
#include "shell/Localization.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"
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

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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
    {"dialog-booster-purchase", "GameInBuyBoosterPanle.csb"},
    {"dialog-rating", "RatingPanle.csb"},
};

class Gallery {
public:
    Gallery(std::string outputDir, std::vector<level_bot::WinningLine> lines)
        : output(std::move(outputDir)), winningLines(std::move(lines))
    {
    }

    /// Runs `n` frames of `frameSeconds` each (1/60 s but while a level is played out).
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advanceSeconds(frameSeconds);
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

    /// Shows `dialog` (when not shown yet), shoots it after a second and closes it.
    void showAndShoot(game::Dialog* dialog, const std::string& name)
    {
        dialog->show();
        frames(60);
        shoot(name);
        dialog->hide();
        frames(3);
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
        shopPages();
        // The guide is no dialog: it speaks where the tutorial places it (level 5's tap step).
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) {
            tutorial->setLevel(5);
            tutorial->setStep(2);
            tutorial->runStep();
            frames(90);
            shoot("dialog-guide");
            tutorial->finish();
            frames(3);
        }
        // The start award with its gems, and the start hint.
        if (game::LayoutDialog* award = game::LayoutDialog::create("GameStartAwardPanle.csb")) {
            if (auto* panel = dynamic_cast<game::GameStartAwardPanle*>(award->getPanel())) panel->setAward(50);
            showAndShoot(award, "dialog-start-award");
        }
        if (game::LayoutDialog* hint = game::LayoutDialog::create("GameStartHintPanle.csb")) showAndShoot(hint, "dialog-start-hint");
        // The rating dialog as it opens on the map after a level.
        game::openRatingDialog();
        if (game::RatingPanleDialog* rating = game::RatingPanleDialog::getInstance()) showAndShoot(rating, "map-rating");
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
        shootBoosterPages();
        // The tutorial on level 1: a move step (the board darkened but for the move's cells,
        // the hand miming it, the guide speaking), then the closing tap step.
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) {
            tutorial->setLevel(1);
            tutorial->setStep(2);
            tutorial->runStep();
            frames(90);
            shoot("level-tutorial");
            tutorial->setStep(4);
            tutorial->runStep();
            frames(90);
            shoot("level-tutorial-guide");
            tutorial->finish();
            frames(3);
        }
        game::PausePanelDialog::open();
        frames(60);
        shoot("level-pause");
        game::PausePanelDialog::getInstance()->askToQuit();
        frames(10);
        shoot("level-quit");
        game::PausePanelDialog::getInstance()->hide();
        frames(3);
        game::PausePanelDialog::leaveLevel(false);
        frames(120);
        wonLevelPage(display);
        lostLevelPages(display);
        // The pages after these deal their boards from seeds of their own.
        game::GameRandom::reseedFromDevice();
        levelTypePages(display);
    }

    /// A level without a lesson won as a player wins it: entered with Play on its start dialog
    /// in a run seeded with its stored line's seed, the line's swaps made at the level bot's
    /// pace, the moves left played out as the bonus, and the win dialog over the board as the
    /// bonus left it; its map button goes back to the map.
    void wonLevelPage(game::GameDisplayScene* display)
    {
        const level_bot::WinningLine* line = storedLine(kWonLevel);
        if (line == nullptr) {
            std::fprintf(stderr, "%s: no stored winning line of level %d\n", kProgramName, kWonLevel);
            failed = true;
            return;
        }
        if (!playLevelFromStart(display, kWonLevel, line->seed)) return;
        frameSeconds = kBotFrameSeconds;
        for (const level_bot::Move& move : line->moves) {
            if (!settle() || game::FieldMechanics::isLevelFinished() || !swap(move)) break;
        }
        game::GameWinDialog* win = waitUntilShown<game::GameWinDialog>(kMostEndSeconds);
        frameSeconds = kFrameSeconds;
        if (win == nullptr) {
            abandonLevel("level " + std::to_string(kWonLevel) + "'s stored line does not win it here");
            return;
        }
        shootAndPress(win, "level-won", "game_menubtn");
        frames(120);
    }

    /// The same level played badly, the first swap that makes a line each time, until its moves
    /// are used up below its target: the continue offer of five moves, then the lose dialog once
    /// the offer is closed; its map button goes back to the map.
    void lostLevelPages(game::GameDisplayScene* display)
    {
        if (!playLevelFromStart(display, kWonLevel, kLostSeed)) return;
        while (settle() && !game::FieldMechanics::isLevelFinished() && playOneMove()) frames(1);
        auto* offer = waitUntilShown<game::GameOverContinueDialog>(kMostEndSeconds);
        if (offer == nullptr) {
            abandonLevel("level " + std::to_string(kWonLevel) + " played badly ends without the continue offer");
            return;
        }
        shootAndPress(offer, "level-continue", "close_btn");
        game::GameOverDialog* lost = waitUntilShown<game::GameOverDialog>(10);
        if (lost == nullptr) {
            abandonLevel("the declined continue offer leads to no lose dialog");
            return;
        }
        shootAndPress(lost, "level-lost", "game_back_btn");
        frames(120);
    }

    /// Shoots a shown level dialog a second on, then presses its button `button` through the view.
    void shootAndPress(const game::LayoutDialog* dialog, const std::string& name, const char* button)
    {
        frames(60);
        shoot(name);
        tap(dialog->getPanel()->getChildByName(button));
    }

    /// A level that did not end as it should: said on stderr, the gallery failed, and the level
    /// left for the map.
    void abandonLevel(const std::string& why)
    {
        std::fprintf(stderr, "%s: %s\n", kProgramName, why.c_str());
        failed = true;
        game::PausePanelDialog::leaveLevel(false);
        frames(120);
    }

    /// From the map into `level` with Play on its start dialog, the run seeded with `seed`;
    /// false (and the gallery failed) when the board does not come up.
    bool playLevelFromStart(game::GameDisplayScene* display, int level, std::uint32_t seed)
    {
        game::User::getInstance()->raiseLevel(level);
        if (!game::StartLevelDialog::showForLevel(level)) {
            std::fprintf(stderr, "%s: level %d opens no start dialog\n", kProgramName, level);
            failed = true;
            return false;
        }
        frames(40);
        game::GameRandom::setRunSeed(seed);
        tap(game::StartLevelDialog::getInstance()->getPanel()->getChildByName("play"));
        for (int i = 0; i < 300 && display->getMode() != game::GameDisplayScene::kModeGameplay; ++i) frames(1);
        if (display->getMode() != game::GameDisplayScene::kModeGameplay) {
            std::fprintf(stderr, "%s: Play on level %d's start dialog shows no board\n", kProgramName, level);
            failed = true;
            return false;
        }
        return true;
    }

    const level_bot::WinningLine* storedLine(int level) const
    {
        for (const level_bot::WinningLine& line : winningLines) {
            if (line.level == level && line.error.empty() && !line.moves.empty()) return &line;
        }
        return nullptr;
    }

    /// Frames until the board takes a swap or the level has ended; false when it never does.
    bool settle()
    {
        for (int i = 0; i < 3000; ++i) {
            if (game::FieldMechanics::isLevelFinished() || game::FieldMechanics::isBoardAtRest()) return true;
            frames(1);
        }
        return false;
    }

    /// Frames until a dialog of type D is shown, for at most `seconds` of game time; the dialog
    /// or null.
    template <class D>
    D* waitUntilShown(double seconds)
    {
        for (double waited = 0; waited < seconds; waited += frameSeconds) {
            D* dialog = D::getInstance();
            if (dialog != nullptr && dialog->getState() == game::kDialogShown) return dialog;
            frames(1);
        }
        return nullptr;
    }

    /// The ball of a move's first cell swapped into its second, as the level bot swaps.
    static bool swap(const level_bot::Move& move)
    {
        game::BubbleField* field = game::BubbleField::getInstance();
        game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
        game::BaseBall* from = field != nullptr ? field->getBallAt(move.fromColumn, move.fromRow) : nullptr;
        game::BaseBall* to = field != nullptr ? field->getBallAt(move.toColumn, move.toRow) : nullptr;
        if (from == nullptr || to == nullptr || swapper == nullptr) return false;
        swapper->onBallTouch(from);
        swapper->onBallClick(to);
        return true;
    }

    /// A tap on the centre of `node` through the view, down and up, then a frame.
    void tap(const engine::Node* node)
    {
        if (node == nullptr) return;
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const std::intptr_t id = 1;
        const float xs[] = {at.x * view->getScaleX() + view->getViewPortRect().origin.x};
        const float ys[] = {(view->getDesignResolutionSize().height - at.y) * view->getScaleY() +
                            view->getViewPortRect().origin.y};
        view->handleTouchesBegin(1, &id, xs, ys);
        view->handleTouchesEnd(1, &id, xs, ys);
        frames(1);
    }

    /// A shipped level of each type a few moves in: its goals in the head-up display.
    void levelTypePages(game::GameDisplayScene* display)
    {
        const struct {
            const char* name;
            int level;
            int moves;
        } kTypes[] = {{"move", 2, 3}, {"clear", 4, 2}, {"ingredients", 5, 3},
                      {"collect", 8, 3}, {"time", 9, 3}, {"puzzle", 99, 1}};
        for (const auto& type : kTypes) {
            game::PausePanelDialog::leaveLevel(false);
            frames(120);
            game::User::getInstance()->raiseLevel(type.level);
            if (!game::StartLevelDialog::showForLevel(type.level)) {
                std::fprintf(stderr, "%s: level %d opens no start dialog\n", kProgramName, type.level);
                failed = true;
                continue;
            }
            frames(30);
            game::StartLevelDialog::getInstance()->close();
            frames(3);
            game::GameRandom::seed(3);
            display->setMode(game::GameDisplayScene::kModeGameplay);
            frames(120);
            for (int move = 0; move < type.moves && playOneMove(); ++move) frames(150);
            frames(60);
            shoot(std::string("level-hud-") + type.name);
        }
        // The puzzle played on, the first swap that makes a line each time, until no swap is
        // left: the continue offer of three bombs.
        while (settle() && !game::FieldMechanics::isLevelFinished() && playOneMove()) frames(1);
        if (auto* offer = waitUntilShown<game::GameOverContinueDialog>(kMostEndSeconds)) {
            shootAndPress(offer, "level-continue-bombs", "close_btn");
            frames(120);
        } else {
            std::fprintf(stderr, "%s: the puzzle played to its end shows no continue offer\n", kProgramName);
            failed = true;
        }
    }

    /// Swaps the first two neighbours that make a line; false when the board has none.
    static bool playOneMove()
    {
        game::BubbleField* field = game::BubbleField::getInstance();
        game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
        if (field == nullptr || swapper == nullptr) return false;
        const game::CellGrid& grid = field->getCells();
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(grid.size()); ++row) {
            for (std::int32_t column = 0; column < static_cast<std::int32_t>(grid[row].size()); ++column) {
                for (const game::BubblePosition other : {game::BubblePosition(column + 1, row),
                                                          game::BubblePosition(column, row + 1)}) {
                    game::BaseBall* a = field->getBallAt(column, row);
                    game::BaseBall* b = field->getBallAt(other.column, other.row);
                    if (a == nullptr || b == nullptr ||
                        !game::wouldSwapMatch(game::BubblePosition(column, row), other, grid, nullptr)) {
                        continue;
                    }
                    swapper->onBallTouch(a);
                    swapper->onBallClick(b);
                    return true;
                }
            }
        }
        return false;
    }

    /// The shop on both pages, the banner of a purchase over it, and the two small panels of
    /// an unlocked booster and of buying gems.
    void shopPages()
    {
        game::openShop(1);
        frames(60);
        shoot("dialog-shop");
        game::SuperMarketDialog* shop = game::SuperMarketDialog::getInstance();
        if (shop == nullptr) {
            std::fprintf(stderr, "%s: the shop does not open\n", kProgramName);
            failed = true;
            return;
        }
        game::TipsTop::getInstance()->show(game::getLocalizedString("shop_buy_success"));
        frames(40);
        shoot("tips-banner");
        shop->getPanel()->showPage(game::SuperMarket::kGemPage);
        frames(120);  // the banner has gone by then
        shoot("dialog-shop-gems");
        shop->hide();
        frames(3);
        if (game::BoosterUnlockDialog* unlocked = game::BoosterUnlockDialog::openFor("8")) {
            frames(60);
            shoot("dialog-booster-unlocked");
            unlocked->hide();
            frames(3);
        }
        if (game::GameBuyGemsDialog* gems = game::GameBuyGemsDialog::open()) {
            frames(60);
            shoot("dialog-buy-gems");
            gems->hide();
            frames(3);
        }
    }

    bool failed = false;

private:
    /// The head-up display with the fish volley in hand (its overlay and the frames of its band
    /// of rows), then the purchase dialog of a booster over the display.
    void shootBoosterPages()
    {
        game::GameLayer* hud = game::GameLayer::getInstance();
        if (hud == nullptr) return;
        const int fishVolley = 17;
        game::addUserBooster(fishVolley, 2);
        hud->refreshBoosterNodes();
        if (auto* button = hud->boosterNode(4)) {
            button->onBuyProp(nullptr, game::TouchType::ENDED);
        }
        frames(20);  // the frames blink up
        shoot("level-booster-mode");
        if (game::ControllerBoosters* boosters = game::ControllerBoosters::getInstance()) boosters->finish(false);
        game::addUserBooster(fishVolley, -2);
        hud->refreshBoosterNodes();
        frames(3);
        if (auto* dialog = game::GameInBuyBoosterPanleDialog::create()) {
            dialog->showForBooster("8", nullptr);
            frames(60);
            shoot("level-booster-purchase");
            dialog->hide();
            frames(3);
        }
    }

    /// A level without a lesson, won with its stored line and lost by bad play.
    static constexpr int kWonLevel = 12;
    static constexpr std::uint32_t kLostSeed = 5;
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    /// The level bot's frame, at which the stored lines were found.
    static constexpr double kBotFrameSeconds = 1.0 / 20.0;
    /// The longest wait for a level's end dialog, bonus included, in game seconds.
    static constexpr double kMostEndSeconds = 180.0;

    std::string output;
    std::vector<level_bot::WinningLine> winningLines;
    double frameSeconds = kFrameSeconds;
    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock installed{clock};
};

// The most pixels a side may have: the bound of the game's own --size.
constexpr int kMaxSide = 16384;

// Reads "WIDTHxHEIGHT", each side a whole number from 1 to kMaxSide and nothing after it; false
// (the sizes untouched) otherwise.
bool readSize(const std::string& text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) return false;
    const auto side = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return out >= 1 && out <= kMaxSide;
    };
    int w = 0;
    int h = 0;
    if (!side(text.substr(0, cross), w) || !side(text.substr(cross + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace screen_gallery
}  // namespace

int main(int argc, char** argv)
{
    using namespace screen_gallery;
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s RESOURCES WINNING_LINES OUTPUT_DIR [WIDTHxHEIGHT]\n", kProgramName);
        return 2;
    }
    struct stat resources {};
    const bool found = ::stat(argv[1], &resources) == 0;
    if (!found || !S_ISDIR(resources.st_mode)) {
        const char* reason = std::strerror(found ? ENOTDIR : errno);
        std::fprintf(stderr, "%s: %s: the resource set is not a folder (%s)\n", kProgramName, argv[1], reason);
        return 2;
    }
    std::vector<level_bot::WinningLine> lines = level_bot::readWinningLines(argv[2]);
    if (lines.empty()) {
        std::fprintf(stderr, "%s: no winning line could be read from %s\n", kProgramName, argv[2]);
        return 2;
    }
    engine::ProgramOptions& options = engine::ProgramOptions::current();
    options.displayMode = engine::ProgramOptions::DisplayMode::HEADLESS;
    options.resourceDirectory = argv[1];
    options.width = 450;
    options.height = 800;
    if (argc == 5 && !readSize(argv[4], options.width, options.height)) {
        std::fprintf(stderr, "%s: the size must be WIDTHxHEIGHT in pixels (1 to %d each), not \"%s\"\n", kProgramName,
                     kMaxSide, argv[4]);
        return 2;
    }
    ::mkdir(argv[3], 0755);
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
    game::setGameDesignResolution(*view, 640.0f, 1140.0f);
    game::prepareGameLaunch();
    engine::TextureCache::setPacedDelivery(true);  // the same pictures on every run

    Gallery gallery(argv[3], std::move(lines));
    gallery.run();
    engine::TextureCache::setPacedDelivery(false);
    engine::Director::destroyInstance();
    return gallery.failed ? 1 : 0;
}
