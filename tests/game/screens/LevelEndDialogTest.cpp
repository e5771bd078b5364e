// The buttons of the win and the lose dialogs as the player presses them.
#include "ScreensTestSupport.h"

#include "screens/GameOverPanle.h"
#include "screens/GameWinPanle.h"
#include "ui/Button.h"

#include <functional>

namespace {

using LevelEndDialogTest = screenstest::ScreensTest;

// A press enlarges the button; a finger slid off before lifting, or a press the window lost with
// its focus, cancels it: the button comes back to its own size, however often, and does nothing.
TEST_F(LevelEndDialogTest, a_button_pressed_and_released_off_it_keeps_its_size)
{
    const struct {
        const char* panel;
        std::function<engine::Node*()> create;
        const char* callback;
        const char* button;
    } cases[] = {
        {"win", [] { return game::GameWinPanle::create(); }, "Game_Next_Play", "game_next_btn"},
        {"win", [] { return game::GameWinPanle::create(); }, "Game_back", "game_menubtn"},
        {"win", [] { return game::GameWinPanle::create(); }, "onRate", "game_like_btn"},
        {"lose", [] { return game::GameOverPanle::create(); }, "Game_back", "game_back_btn"},
        {"lose", [] { return game::GameOverPanle::create(); }, "Game_Replay", "game_replay_btn"},
        {"lose", [] { return game::GameOverPanle::create(); }, "onRate", "game_like_btn"},
    };
    game::User* user = game::User::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " dialog, " + c.button);
        engine::Node* panel = c.create();
        ASSERT_NE(panel, nullptr);
        auto* button = engine::ui::Button::create();
        button->setName(c.button);
        panel->addChild(button);
        scene->addChild(panel);
        auto* handlers = dynamic_cast<engine::studio::WidgetCallBackHandlerProtocol*>(panel);
        ASSERT_NE(handlers, nullptr);
        const auto handler = handlers->findTouchCallback(c.callback);
        ASSERT_TRUE(handler);
        user->setRateOnce(false);
        for (int press = 0; press < 3; ++press) {
            handler(button, engine::ui::Widget::TouchEventType::BEGAN);
            handler(button, engine::ui::Widget::TouchEventType::CANCELED);
        }
        EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
        EXPECT_FALSE(user->getRateOnce()) << "a cancelled press is no answer";
        panel->removeFromParent();
    }
}

}  // namespace
