#include "MapTestSupport.h"

#include "shell/Economy.h"
#include "shell/GameEvents.h"

#include "base/NotificationCenter.h"

#include <string>
#include <vector>

namespace {

using game::ShopLayer;
using maptest::MapTest;
using TouchType = engine::ui::Widget::TouchEventType;

class TopBarTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        bar = maptest::makeTopBar();
        scene->addChild(bar);
    }

    void TearDown() override
    {
        game::economyScreens() = {};
        ShopLayer::setLevelStarter(nullptr);
        MapTest::TearDown();
    }

    /// A whole tap (began, then ended) on the bar's widget of `callback`.
    void tap(const char* callback)
    {
        auto handler = bar->findTouchCallback(callback);
        ASSERT_TRUE(handler) << callback;
        handler(nullptr, TouchType::BEGAN);
        handler(nullptr, TouchType::ENDED);
    }

    std::string label(const char* name) const
    {
        return static_cast<engine::ui::TextBMFont*>(bar->getChildByName(name))->getString();
    }

    /// Where the four fold-out items stand, first to last.
    std::vector<engine::Vec2> items() const
    {
        return {bar->getFoldItemA()->getPosition(), bar->getSoundToggle()->getPosition(),
                bar->getMusicToggle()->getPosition(), bar->getFoldItemD()->getPosition()};
    }

    ShopLayer* bar = nullptr;
};

const engine::Vec2 kClosed(600, 1100);
const std::vector<engine::Vec2> kOpen = {{600, 1000}, {600, 900}, {600, 800}, {600, 700}};

TEST_F(TopBarTest, the_menu_starts_folded_on_the_settings_button_with_the_layouts_items_bound)
{
    ASSERT_NE(bar->getFoldItemA(), nullptr);
    ASSERT_NE(bar->getSoundToggle(), nullptr);
    ASSERT_NE(bar->getMusicToggle(), nullptr);
    ASSERT_NE(bar->getFoldItemD(), nullptr);
    EXPECT_EQ(bar->getClosedPosition(), kClosed);
    EXPECT_EQ(items(), std::vector<engine::Vec2>(4, kClosed));
    EXPECT_TRUE(bar->isMenuClosed());
    // They rest under the settings button, which keeps its taps.
    for (engine::Node* item : {bar->getFoldItemA(), static_cast<engine::Node*>(bar->getSoundToggle()),
                               static_cast<engine::Node*>(bar->getMusicToggle()), bar->getFoldItemD()}) {
        EXPECT_LT(item->getLocalZOrder(), 5);
    }
}

TEST_F(TopBarTest, setup_folds_the_items_out_one_after_another_and_ignores_taps_while_they_move)
{
    tap("SetUpCallBack");
    // Frames of 0.05 s: A and D arrive at 0.15 s, the sound switch at 0.3 s, the music one at
    // 0.45 s (a move's first frame starts it, so each arrives one frame later).
    const struct {
        int frames;
        std::vector<bool> out;  // A, sound, music, D at their open places
    } checkpoints[] = {{2, {false, false, false, false}},
                       {4, {true, false, false, true}},
                       {7, {true, true, false, true}},
                       {10, {true, true, true, true}}};
    int done = 0;
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.frames);
        for (; done < c.frames; ++done) frame(0.05);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(items()[i] == kOpen[i], c.out[i]) << i;
        if (c.frames < 10) tap("SetUpCallBack");  // ignored while moving
    }
    EXPECT_TRUE(bar->isMenuOpen());

    // Folding in: the sound switch leaves 0.15 s late, the last item 0.3 s late; all arrive at 0.45 s.
    tap("SetUpCallBack");
    for (int i = 0; i < 4; ++i) frame(0.05);
    EXPECT_EQ(items()[0], kClosed);
    EXPECT_EQ(items()[3], kOpen[3]);
    for (int i = 0; i < 7; ++i) frame(0.05);
    EXPECT_EQ(items(), std::vector<engine::Vec2>(4, kClosed));
    EXPECT_TRUE(bar->isMenuClosed());
}

TEST_F(TopBarTest, sound_and_music_taps_flip_the_remembered_switches_and_show_them_crossed_when_off)
{
    user()->soundEnabled = true;
    user()->musicEnabled = true;
    game::initSoundSettings();
    // The menu shows its switches from the game-wide flags: they follow every change made here.
    const auto menuAgrees = [] {
        EXPECT_EQ(game::soundFlags().soundOn, user()->soundEnabled) << "the menu's sound switch";
        EXPECT_EQ(game::soundFlags().musicOn, user()->musicEnabled) << "the menu's music switch";
    };
    tap("SoundCallBack");
    EXPECT_FALSE(user()->soundEnabled);
    EXPECT_TRUE(bar->getSoundToggle()->isSelected());
    EXPECT_TRUE(bar->isMenuClosed());
    menuAgrees();
    tap("MusicCallBack");
    EXPECT_FALSE(user()->musicEnabled);
    EXPECT_TRUE(bar->getMusicToggle()->isSelected());
    menuAgrees();
    tap("SoundCallBack");
    EXPECT_TRUE(user()->soundEnabled);
    EXPECT_FALSE(bar->getSoundToggle()->isSelected());
    tap("MusicCallBack");
    EXPECT_TRUE(user()->musicEnabled);
    menuAgrees();
    // While the menu moves the switch stays as it is, and so does its look.
    tap("SoundCallBack");
    tap("SetUpCallBack");
    frame();
    frame();
    bar->getSoundToggle()->setSelected(false);  // the widget flips its own look on release
    tap("SoundCallBack");
    EXPECT_FALSE(user()->soundEnabled);
    EXPECT_TRUE(bar->getSoundToggle()->isSelected());
}

// A switch flips its own cross whenever a touch on it ends, also one the finger slides off before
// lifting; the setting changes only on a release over the switch, and the cross must follow it.
TEST_F(TopBarTest, a_switch_pressed_and_released_off_it_keeps_showing_the_setting)
{
    // The bar shows the record's settings: sound off (crossed), music on.
    ASSERT_FALSE(user()->soundEnabled);
    ASSERT_TRUE(user()->musicEnabled);
    tap("SetUpCallBack");
    for (int i = 0; i < 10; ++i) frame(0.05);
    ASSERT_TRUE(bar->isMenuOpen());
    const struct {
        const char* name;
        engine::ui::CheckBox* box;
        const bool* setting;
        bool expected;
    } switches[] = {{"sound", bar->getSoundToggle(), &user()->soundEnabled, false},
                    {"music", bar->getMusicToggle(), &user()->musicEnabled, true}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        // The items overlap where they stand open: the others step aside for the press.
        for (engine::Node* item : {bar->getFoldItemA(), static_cast<engine::Node*>(bar->getSoundToggle()),
                                   static_cast<engine::Node*>(bar->getMusicToggle()), bar->getFoldItemD()}) {
            item->setVisible(item == s.box);
        }
        const engine::Size size = s.box->getContentSize();
        const engine::Vec2 on = s.box->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        const engine::Vec2 off(100, 300);
        const std::intptr_t id = 7;
        float x[1];
        float y[1];
        auto place = [&x, &y](const engine::Vec2& p) {
            x[0] = p.x * maptest::kViewScale;
            y[0] = (maptest::kDesignHeight - p.y) * maptest::kViewScale;  // the view counts from the top
        };
        place(on);
        director->getOpenGLView()->handleTouchesBegin(1, &id, x, y);
        place(off);
        director->getOpenGLView()->handleTouchesMove(1, &id, x, y);
        director->getOpenGLView()->handleTouchesEnd(1, &id, x, y);
        frame();
        EXPECT_EQ(*s.setting, s.expected) << "released off the switch: the setting stays";
        EXPECT_EQ(s.box->isSelected(), !s.expected) << "and the switch goes on showing it (crossed when off)";
    }
}

TEST_F(TopBarTest, the_rating_link_sets_rate_once_and_leaves_the_menu_closed)
{
    user()->rateOnce = false;
    tap("LikeCallBack");
    EXPECT_TRUE(user()->getRateOnce());
    EXPECT_TRUE(bar->isMenuClosed());
}

TEST_F(TopBarTest, the_shop_buttons_open_the_shop_on_its_item_and_gem_pages)
{
    std::vector<int> pages;
    game::economyScreens().openGemShop = [&pages](int page) { pages.push_back(page); };
    tap("OpenShop");
    tap("OpenGemsShop");
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    EXPECT_FALSE(bar->findTouchCallback("openShop"));
}

TEST_F(TopBarTest, the_counters_follow_their_notifications_while_the_bar_is_on_screen)
{
    user()->coins = 120;
    user()->lives = 2;
    ShopLayer* fresh = maptest::makeTopBar();
    scene->addChild(fresh);
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(fresh->getChildByName("DiamondNum"))->getString(), "120");
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(fresh->getChildByName("tilinum"))->getString(), "2");
    fresh->removeFromParent();

    game::GameEvents::postCount(game::GameEvents::kOnCurrencyBalanceChanged, 350);
    game::GameEvents::postCount(game::GameEvents::kOnLifesChanged, 3);
    EXPECT_EQ(label("DiamondNum"), "350");
    EXPECT_EQ(label("tilinum"), "3");
    bar->removeFromParent();
    game::GameEvents::postCount(game::GameEvents::kOnCurrencyBalanceChanged, 999);
    EXPECT_EQ(label("DiamondNum"), "350");
}

// A balance is unsigned and may stand anywhere in its 32-bit range: the counter shows it as the
// record holds it, when the bar comes on screen and after a purchase.
TEST_F(TopBarTest, the_gem_counter_shows_balances_in_the_upper_half_of_their_range)
{
    for (const std::uint32_t balance : {2147483648u, 4294967295u}) {
        SCOPED_TRACE(balance);
        user()->coins = balance;
        ShopLayer* fresh = maptest::makeTopBar();
        scene->addChild(fresh);
        EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(fresh->getChildByName("DiamondNum"))->getString(),
                  std::to_string(balance));
        fresh->removeFromParent();
        ASSERT_TRUE(game::buyItemWithGems("life", 100, nullptr));
        EXPECT_EQ(label("DiamondNum"), std::to_string(balance - 100));
    }
}

TEST_F(TopBarTest, using_a_life_starts_the_refill_from_full_lives_and_never_goes_below_none)
{
    const std::int64_t now = game::currentEpochSeconds();
    const struct {
        const char* what;
        int lives;
        std::int64_t lifeTime;
        std::uint32_t nextSeconds;
        bool started;
        int livesAfter;
        std::int64_t lifeTimeAfter;
        std::uint32_t nextSecondsAfter;
    } cases[] = {
        {"full lives start the countdown", 5, 1000, 0, true, 4, now, 1800},
        {"a running countdown goes on", 3, 1000, 700, true, 2, 1000, 700},
        {"no life left starts nothing", 0, 1000, 700, false, 0, 1000, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user()->lives = c.lives;
        user()->maxLives = 5;
        user()->lifeTime = c.lifeTime;
        user()->nextLifeSeconds = c.nextSeconds;
        int starts = 0;
        ShopLayer::setLevelStarter([&starts] { ++starts; });
        game::GameEvents::postCount(game::GameEvents::kOnLifesChanged, -1);
        EXPECT_EQ(ShopLayer::useLife(), c.started);
        EXPECT_EQ(starts, c.started ? 1 : 0);
        EXPECT_EQ(user()->lives, c.livesAfter);
        EXPECT_EQ(user()->lifeTime, c.lifeTimeAfter);
        EXPECT_EQ(user()->nextLifeSeconds, c.nextSecondsAfter);
        EXPECT_EQ(label("tilinum"), c.started ? std::to_string(c.livesAfter) : "-1");
    }
}

}  // namespace
