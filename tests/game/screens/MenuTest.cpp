// The menu: its loading text, the preloading of textures, sheets and animations that the first
// menu of a run starts without holding frames back, its switches and its buttons.
#include "ScreensTestSupport.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/TextureCache.h"
#include "screens/MenuLayer.h"
#include "screens/ShopLayer.h"
#include "shell/Achievements.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

#include <chrono>
#include <thread>

namespace {

class MenuTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        game::MenuLayer::resetPreloading();
    }
    void TearDown() override
    {
        game::MenuLayer::resetPreloading();
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        ScreensTest::TearDown();
    }

    /// A menu with the widgets its layout names, in the running scene, set up.
    game::MenuLayer* makeMenu()
    {
        game::MenuLayer* menu = game::MenuLayer::create();
        auto add = [menu](engine::Node* child, const char* name) {
            child->setName(name);
            menu->addChild(child);
        };
        add(engine::ui::Button::create(), "play");
        add(engine::ui::Text::create(), "loading_ttf");
        add(engine::ui::CheckBox::create(), "music_btn");
        add(engine::ui::CheckBox::create(), "sound_btn");
        add(engine::Node::create(), "start_zi");
        add(engine::Node::create(), "nvhai");
        scene->addChild(menu);
        menu->initMenu();
        return menu;
    }

    /// Runs frames until the preloading is complete (at most 30 s of real time, for the
    /// decoding thread); false when it never completes.
    bool runUntilPreloaded()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!game::MenuLayer::isPreloadComplete() && std::chrono::steady_clock::now() < giveUp) {
            frame();
            std::this_thread::yield();
        }
        return game::MenuLayer::isPreloadComplete();
    }
};

// One test, as the preloading decodes the whole texture set: a texture of the list already
// cached must not keep Play hidden (the callback of a cached texture comes at once).
TEST_F(MenuTest, the_first_menu_loads_the_game_while_its_loading_text_cycles_then_shows_play)
{
    ASSERT_NE(director->getTextureCache()->addImage(game::MenuLayer::kPreloadTextures[3]), nullptr);
    game::MenuLayer* menu = makeMenu();
    EXPECT_FALSE(menu->getPlayButton()->isVisible());
    EXPECT_TRUE(menu->getLoadingText()->isVisible());
    EXPECT_EQ(menu->getRequestedCount(), 22);
    EXPECT_FALSE(game::Achievements::getInstance()->getRecordsById().empty())
        << "the achievement definitions are read before the player record";
    EXPECT_EQ(menu->getMusicToggle()->isSelected(), !game::soundFlags().musicOn);
    EXPECT_EQ(menu->getSoundToggle()->isSelected(), !game::soundFlags().soundOn);

    // Every half second one more dot, then none; checked in the middle of each half second.
    const std::string loading = game::getLocalizedString("loading");
    run(0.25);
    for (const char* dots : {".", "..", "...", "", "."}) {
        run(0.5);
        EXPECT_EQ(menu->getLoadingText()->getString(), loading + dots);
    }
    menu->setLoadingDots(4);
    menu->setLoadingDots(-1);
    EXPECT_EQ(menu->getLoadingText()->getString(), loading + ".") << "other counts change nothing";

    ASSERT_TRUE(runUntilPreloaded());
    EXPECT_EQ(menu->getLoadedCount(), 22);
    EXPECT_TRUE(menu->getPlayButton()->isVisible());
    EXPECT_FALSE(menu->getLoadingText()->isVisible());
    for (const game::MenuLayer::AnimationSource& source : game::MenuLayer::kPreloadAnimations) {
        engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(source.name);
        ASSERT_NE(animation, nullptr) << source.name;
        EXPECT_EQ(animation->getFrames().size(), source.numbers.size()) << source.name;
        EXPECT_EQ(animation->getRestoreOriginalFrame(), std::string(source.name) != "FXbackFreezed2") << source.name;
    }
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("FXbombH")->getFrames().size(), 7u);
    EXPECT_EQ(linesMentioning("lacks its frame"), 0);

    // A later menu shows Play at once, loads nothing and shows the switches as they are.
    for (bool on : {false, true}) {
        game::soundFlags().musicOn = on;
        game::soundFlags().soundOn = !on;
        game::MenuLayer* later = makeMenu();
        EXPECT_TRUE(later->getPlayButton()->isVisible());
        EXPECT_FALSE(later->getLoadingText()->isVisible());
        EXPECT_EQ(later->getRequestedCount(), 0);
        EXPECT_EQ(later->getMusicToggle()->isSelected(), !on);
        EXPECT_EQ(later->getSoundToggle()->isSelected(), on);
    }
}

// A switch flips its own cross whenever a touch on it ends, also one the finger slides off before
// lifting; the setting changes only on a release over it, and the cross goes back to the setting.
TEST_F(MenuTest, a_switch_released_off_it_goes_on_showing_the_setting)
{
    game::MenuLayer* menu = makeMenu();
    const struct {
        const char* callback;
        engine::ui::CheckBox* box;
        const bool* setting;
    } switches[] = {{"MusicCallBack", menu->getMusicToggle(), &game::soundFlags().musicOn},
                    {"SoundCallBack", menu->getSoundToggle(), &game::soundFlags().soundOn}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.callback);
        const bool before = *s.setting;
        ASSERT_EQ(s.box->isSelected(), !before);
        const auto handler = menu->findTouchCallback(s.callback);
        ASSERT_TRUE(handler);
        handler(s.box, engine::ui::Widget::TouchEventType::BEGAN);
        s.box->setSelected(before);  // the box's own flip as the touch ends off it
        handler(s.box, engine::ui::Widget::TouchEventType::CANCELED);
        EXPECT_EQ(*s.setting, before);
        EXPECT_EQ(s.box->isSelected(), !before);
    }
}

// A press on Play or the rating button enlarges it; a finger slid off before lifting cancels the
// press, and the button must come back to its own size, however often that happens.
TEST_F(MenuTest, a_button_pressed_and_released_off_it_keeps_its_size)
{
    game::MenuLayer* menu = makeMenu();
    auto* rate = engine::ui::Button::create();
    rate->setName("RateButton");
    menu->addChild(rate);
    const struct {
        const char* callback;
        engine::Node* button;
    } buttons[] = {{"GameBegin", menu->getPlayButton()}, {"onRate", rate}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.callback);
        const float size = b.button->getScaleX();
        const auto handler = menu->findTouchCallback(b.callback);
        ASSERT_TRUE(handler);
        for (int press = 0; press < 3; ++press) {
            handler(b.button, engine::ui::Widget::TouchEventType::BEGAN);
            handler(b.button, engine::ui::Widget::TouchEventType::CANCELED);
        }
        EXPECT_FLOAT_EQ(b.button->getScaleX(), size);
        EXPECT_FLOAT_EQ(b.button->getScaleY(), size);
    }
    EXPECT_FALSE(game::User::getInstance()->getRateOnce()) << "a cancelled press opens no rating page";
}

// The lives refill on the record's clock, which goes on while the menu is shown: the map entered
// by Play shows the lives come in the meantime and the countdown to the next one.
TEST_F(MenuTest, play_shows_the_lives_refilled_while_the_menu_was_shown)
{
    game::MenuLayer* menu = makeMenu();
    game::User* user = game::User::getInstance();
    // The map was left 1200 s ago with 2 lives and 1000 s to the next; that one came 200 s ago.
    const std::int64_t now = game::currentEpochSeconds();
    user->lives = 2;
    user->maxLives = 5;
    user->lifeTime = now - 2000;
    user->nextLifeSeconds = 1000;
    const auto play = menu->findTouchCallback("GameBegin");
    ASSERT_TRUE(play);
    play(menu->getPlayButton(), engine::ui::Widget::TouchEventType::BEGAN);
    play(menu->getPlayButton(), engine::ui::Widget::TouchEventType::ENDED);
    frame(true);
    frame(true);
    game::ShopLayer* bar = game::ShopLayer::getInstance();
    ASSERT_NE(bar, nullptr) << "the map is shown";
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(bar->getChildByName("tilinum"))->getString(), "3");
    EXPECT_EQ(bar->getLivesTimerText(), "26:40");
}

}  // namespace
