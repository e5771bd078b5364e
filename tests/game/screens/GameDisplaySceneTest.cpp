// The display scene: the game's bus it enables, the map and level modes, the intro layer at a
// level's start, the end of a level with its bookkeeping, and the map refresh owed until no
// dialog is left.
#include "ScreensTestSupport.h"

#include "board/BubbleMain.h"
#include "event/EventListenerCustom.h"
#include "platform/GLView.h"
#include "screens/Comics.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/LevelLayer.h"
#include "screens/PausePanelDialog.h"
#include "shell/GGame.h"
#include "shell/GameEvents.h"
#include "shell/LevelConfig.h"

namespace {

using game::GameDisplayScene;

// A 3 x 3 "move" level.
constexpr const char* kSmallLevel =
    R"({"type":"move","tileMap":[[1,1,1],[1,1,1],[1,1,1]],"moveLimit":20,"numberOfColours":5,)"
    R"("scoreTargets":[100,200,300]})";

// A dialog as the game's dialogs are: shown as soon as it appears, gone as soon as it hides.
class PlainDialog : public game::Dialog {
public:
    void onShow() override
    {
        Dialog::onShow();
        onShown();
    }
    void onHide() override
    {
        Dialog::onHide();
        onHidden();
    }
};

class GameDisplaySceneTest : public screenstest::ScreensTest {
protected:
    GameDisplayScene* display = nullptr;

    void makeDisplay()
    {
        display = GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        frame();
        frame();
    }

    /// A queued dialog that stays open until it is hidden.
    game::Dialog* openQueuedDialog()
    {
        auto* dialog = engine::createAutoreleased<PlainDialog>();
        dialog->popup();
        run(0.1);
        return dialog;
    }
};

TEST_F(GameDisplaySceneTest, the_games_bus_carries_nothing_until_a_display_scene_exists_and_it_blocks_touches_on_demand)
{
    int heard = 0;
    auto* listener = game::getGameDispatcher()->addCustomEventListener(game::GameEvents::kBoosterUse,
                                                                       [&heard](engine::EventCustom*) { ++heard; });
    GameDisplayScene::postEvent(game::GameEvents::kBoosterUse);
    EXPECT_EQ(heard, 0);
    makeDisplay();
    GameDisplayScene::postEvent(game::GameEvents::kBoosterUse);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(GameDisplayScene::getInstance(), display);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(display->getLevelLayer()->getParent(), display);
    game::getGameDispatcher()->removeEventListener(listener);

    // The touch blocker comes and goes; taking it away when it is not there does nothing.
    display->setTouchBlocked(false);
    const std::size_t children = display->getChildrenCount();
    display->setTouchBlocked(true);
    display->setTouchBlocked(true);
    EXPECT_EQ(display->getChildrenCount(), children + 1);
    display->setTouchBlocked(false);
    EXPECT_EQ(display->getChildrenCount(), children);
}

TEST_F(GameDisplaySceneTest, a_map_refresh_waits_until_no_dialog_is_open_on_the_map)
{
    makeDisplay();
    game::User* user = game::User::getInstance();
    const struct {
        const char* what;
        int mode;
        bool dialogOpen;
        int flag;  // -1: no payload
        bool refreshed;
        bool stillOwed;
    } cases[] = {
        {"owed and free", GameDisplayScene::kModeMap, false, 1, true, false},
        {"nothing owed", GameDisplayScene::kModeMap, false, -1, false, false},
        {"a dialog is open", GameDisplayScene::kModeMap, true, 1, false, true},
        {"in a level", GameDisplayScene::kModeGameplay, false, 1, false, true},
        {"the flag cleared", GameDisplayScene::kModeMap, false, 0, false, false},
    };
    for (const auto& c : cases) {
        display->setCurMode(c.mode);
        game::Dialog* dialog = c.dialogOpen ? openQueuedDialog() : nullptr;
        user->level = display->getLevelLayer()->getLastLevel() + 1;
        const int before = display->getLevelLayer()->getLastLevel();
        bool flag = c.flag == 1;
        GameDisplayScene::postEvent(game::GameEvents::kUiUpdateDialog, c.flag < 0 ? nullptr : &flag);
        EXPECT_EQ(display->getLevelLayer()->getLastLevel() != before, c.refreshed) << c.what;
        EXPECT_EQ(display->isMapRefreshPending(), c.stillOwed) << c.what;
        if (dialog != nullptr) {
            // Closing it posts the update again; now the map refreshes.
            dialog->hide();
            run(0.1);
            EXPECT_EQ(display->getLevelLayer()->getLastLevel(), user->level) << c.what;
            EXPECT_FALSE(display->isMapRefreshPending()) << c.what;
        }
        display->setCurMode(GameDisplayScene::kModeMap);
        GameDisplayScene::postEvent(game::GameEvents::kUiUpdateDialog, &(flag = false));
    }
}

TEST_F(GameDisplaySceneTest, a_level_runs_between_the_map_and_its_end_and_is_recorded)
{
    makeDisplay();
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevelFromText(1, kSmallLevel, "small level"));

    display->setMode(GameDisplayScene::kModeGameplay);
    EXPECT_EQ(display->getLevelLayer()->getParent(), nullptr) << "the map leaves during a level";
    game::GameLayer* hud = display->getGameLayer();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getParent(), display);
    game::BubbleMain* board = display->getBubbleMain();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(game::Dialog::getRootLayer()->getParent(), display);
    EXPECT_EQ(display->getChildren().back(), game::Dialog::getRootLayer()) << "dialogs are drawn on top";
    run(0.1);
    EXPECT_EQ(board->pauseState(), game::BubbleMain::kPlaying) << "the intro lasts a frame, then play starts";

    display->setMode(GameDisplayScene::kModeGameplay);
    EXPECT_EQ(display->getGameLayer(), hud) << "a second start without an end keeps the display";
    EXPECT_NE(display->getBubbleMain(), nullptr);

    // Leaving the level: the map at once, the display and the board gone, the level recorded
    // as lost a moment later.
    const int dieTimes = game::User::getInstance()->getDieTimes();
    game::BubbleMain::getInstance()->quitLevel();
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(display->getEndCode(), 4);
    EXPECT_FALSE(display->isMapRefreshPending());
    EXPECT_EQ(display->getGameLayer(), nullptr);
    EXPECT_EQ(display->getBubbleMain(), nullptr);
    EXPECT_EQ(display->getLevelLayer()->getParent(), display);
    run(0.2);
    EXPECT_EQ(game::User::getInstance()->getDieTimes(), dieTimes + 1);
    EXPECT_EQ(game::findUserLevel(1), nullptr) << "a lost level records no score";

    // A won level is recorded and pays the map refresh it owes.
    level->setScore(250);
    std::int32_t won = 0;
    display->setMode(GameDisplayScene::kModeGameplay);
    GameDisplayScene::postEvent(game::GameEvents::kEndGame, &won);
    EXPECT_TRUE(display->isMapRefreshPending());
    run(0.2);
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, 250);
    EXPECT_FALSE(display->isMapRefreshPending()) << "paid by the update that the won level posts";
}

// A level's first moment belongs to the intro layer of its location: a touch that begins then
// reaches nothing below it, not even when it ends after the layer has gone. The layer leaves at
// once, play starts, and the same button then answers a tap.
TEST_F(GameDisplaySceneTest, the_intro_layer_takes_the_touches_of_a_levels_start_and_leaves_at_once)
{
    makeDisplay();
    drawFrames = false;  // what takes the touches counts here, not the pictures
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevelFromText(1, kSmallLevel, "small level"));
    display->setMode(GameDisplayScene::kModeGameplay);
    const auto intro = [this]() -> game::Comics* {
        for (engine::Node* child : display->getChildren()) {
            if (auto* layer = dynamic_cast<game::Comics*>(child)) return layer;
        }
        return nullptr;
    };
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getLocationId(), game::LevelConfig::getInstance()->getLocationIdForLevel(1));
    game::BubbleMain* board = display->getBubbleMain();
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->pauseState(), game::BubbleMain::kPlaying) << "play waits for the intro";

    // The pause button pressed while the intro is there, released after it has gone.
    engine::Node* pause = display->getGameLayer()->getChildByName("stopbtn");
    ASSERT_NE(pause, nullptr);
    const engine::Vec2 at = centreOf(pause);
    const float viewScale = static_cast<float>(kViewWidth) / 640.0f;
    std::intptr_t id = 7;
    const float xs[] = {at.x * viewScale};
    const float ys[] = {(1140.0f - at.y) * viewScale};  // the view counts from the top
    director->getOpenGLView()->handleTouchesBegin(1, &id, xs, ys);
    for (int i = 0; i < 3 && intro() != nullptr; ++i) frame();
    EXPECT_EQ(intro(), nullptr) << "the intro is gone at once";
    EXPECT_EQ(board->pauseState(), game::BubbleMain::kPlaying);
    director->getOpenGLView()->handleTouchesEnd(1, &id, xs, ys);
    run(0.2);
    EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr) << "the touch went to the intro";

    tapNode(pause);
    run(0.2);
    EXPECT_NE(game::PausePanelDialog::getInstance(), nullptr) << "after the intro the button answers";
}

}  // namespace
