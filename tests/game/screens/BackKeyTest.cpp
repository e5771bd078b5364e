// The back key (a desktop's Escape) presses the back button of the screen in front: a dialog's
// close button, the map's way to the menu, and nothing where a screen has none.
#include "ScreensTestSupport.h"

#include "event/EventKeyboard.h"
#include "screens/BackKey.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameMenuScene.h"
#include "screens/LayoutPanel.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/StartLevelDialog.h"
#include "shell/GameConfig.h"
#include "studio/CSLoader.h"
#include "ui/Button.h"

namespace {

class BackKeyTest : public screenstest::ScreensTest {
protected:
    /// The back key goes down and up, as the window reports Escape; then a few frames (a
    /// dialog comes and goes in the next frame).
    void pressBackKey()
    {
        for (bool pressed : {true, false}) {
            engine::EventKeyboard event(engine::EventKeyboard::kBackKey, pressed);
            director->getEventDispatcher()->dispatchEvent(&event);
        }
        run(0.05);
    }
};

TEST_F(BackKeyTest, the_key_closes_the_dialog_in_front_then_leaves_the_map_for_the_menu_where_it_does_nothing)
{
    game::BackKey::install();
    ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
    auto* display = game::GameDisplayScene::create();
    ASSERT_NE(display, nullptr);
    director->replaceScene(display);
    frame();

    // The start dialog of level 1 over the map: the key closes it and the map stays.
    game::LevelBtnNode* button = display->getLevelLayer()->getLevelButton(1);
    ASSERT_NE(button, nullptr);
    button->onStartGame(nullptr, game::TouchType::BEGAN);
    button->onStartGame(nullptr, game::TouchType::ENDED);
    run(0.05);
    ASSERT_NE(game::StartLevelDialog::getInstance(), nullptr);
    pressBackKey();
    EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "the start dialog is closed";
    EXPECT_EQ(director->getRunningScene(), display);

    // The map: the key is its back button.
    pressBackKey();
    auto* menu = dynamic_cast<game::GameMenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr) << "the map's back button leads to the menu";

    // The menu has no back button: nothing happens.
    EXPECT_EQ(game::BackKey::findBackButton(), nullptr);
    EXPECT_FALSE(game::BackKey::press());
    pressBackKey();
    EXPECT_EQ(director->getRunningScene(), menu);
}

TEST_F(BackKeyTest, of_several_buttons_the_way_back_is_preferred_and_hidden_or_disabled_ones_never_count)
{
    // A quit question: "Continue" goes back to the level, "Exit" would leave it.
    const auto named = [](const char* name) {
        engine::ui::Button* button = engine::ui::Button::create();
        button->setCallbackName(name);
        return button;
    };
    engine::Node* panel = engine::Node::create();
    engine::ui::Button* exit = named("Exit");
    engine::ui::Button* keepPlaying = named("Continue");
    panel->addChild(exit);
    panel->addChild(keepPlaying);
    EXPECT_EQ(game::BackKey::findBackButtonIn(panel), keepPlaying);

    keepPlaying->setEnabled(false);
    EXPECT_EQ(game::BackKey::findBackButtonIn(panel), exit);
    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    exit->retain();
    exit->removeFromParent();
    hidden->addChild(exit);
    exit->release();
    panel->addChild(hidden);
    EXPECT_EQ(game::BackKey::findBackButtonIn(panel), nullptr) << "a button in a hidden branch is not on screen";
    panel->addChild(named("ReStartGame"));
    EXPECT_EQ(game::BackKey::findBackButtonIn(panel), nullptr) << "other buttons never count";
}

// What the key presses on each screen's layout: the back and close buttons of the map and the
// dialogs, and nothing on the menu or the head-up display of a level (pausing is a choice of
// its own there, not a way back).
TEST_F(BackKeyTest, each_screen_offers_its_way_back_and_the_menu_and_the_level_offer_none)
{
    const struct {
        const char* layout;
        const char* back;  // nullptr: no back button
    } cases[] = {
        {"LevelLayer.csb", "goBackToMenuLayer"}, {"LeverStartLayer.csb", "CloseGame"},
        {"pause.csb", "GameContinue"},           {"GameWinPanle.csb", "Game_back"},
        {"GameOverPanle.csb", "Game_back"},      {"GameInBuyBoosterPanle.csb", "Close"},
        {"SuperMarket.csb", "Exit"},             {"MenuLayer.csb", nullptr},
        {"GameLayer.csb", nullptr},
    };
    for (const auto& c : cases) {
        engine::Node* screen = engine::studio::CSLoader::createNode(c.layout);
        ASSERT_NE(screen, nullptr) << c.layout;
        engine::ui::Widget* back = game::BackKey::findBackButtonIn(screen);
        if (c.back == nullptr) {
            EXPECT_EQ(back, nullptr) << c.layout << " offers " << back->getCallbackName();
        } else {
            ASSERT_NE(back, nullptr) << c.layout;
            EXPECT_EQ(back->getCallbackName(), c.back) << c.layout;
        }
    }
}

}  // namespace
