// The level start panel's Play button as the player presses it.
#include "ScreensTestSupport.h"

#include "screens/LevelStartPanel.h"
#include "ui/Button.h"

namespace {

using LevelStartPanelTest = screenstest::ScreensTest;

// A press enlarges Play; a finger slid off before lifting cancels it: Play comes back to its own
// size, however often, and no life is taken.
TEST_F(LevelStartPanelTest, play_pressed_and_released_off_it_keeps_its_size_and_the_lives)
{
    game::LevelStartPanel* panel = game::LevelStartPanel::create();
    auto* play = engine::ui::Button::create();
    play->setName("play");
    panel->addChild(play);
    scene->addChild(panel);
    game::User* user = game::User::getInstance();
    user->lives = 3;
    const auto handler = panel->findTouchCallback("PlayGame");
    ASSERT_TRUE(handler);
    for (int press = 0; press < 3; ++press) {
        handler(play, engine::ui::Widget::TouchEventType::BEGAN);
        handler(play, engine::ui::Widget::TouchEventType::CANCELED);
    }
    EXPECT_FLOAT_EQ(play->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(play->getScaleY(), 1.0f);
    EXPECT_EQ(user->lives, 3);
}

}  // namespace
