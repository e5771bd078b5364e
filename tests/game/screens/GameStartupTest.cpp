// What launch sets up for the game, and the life cycle: the record saved on leaving the
// foreground and read again on coming back; the ad glue without an ad network; the store page.
#include "ScreensTestSupport.h"

#include "2d/LayerColor.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "screens/AdNetwork.h"
#include "screens/AdObject.h"
#include "screens/PlatformBridge.h"
#include "shell/Achievement.h"
#include "shell/Achievements.h"
#include "storage/UserDefault.h"
#include "support/ScopedEnvironment.h"

namespace {

class GameStartupTest : public screenstest::ScreensTest {};

TEST_F(GameStartupTest, panels_shrink_on_screens_less_than_960_points_high)
{
    const struct {
        float height;
        float scale;
    } cases[] = {{959.0f, 0.8f}, {960.0f, 1.0f}, {1140.0f, 1.0f}, {480.0f, 0.8f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(game::panelScaleForVisibleHeight(c.height), c.scale) << c.height;
}

// The game in frames of other shapes: a frame of the game's shape or a taller one is filled by a
// scene 640 points wide; a frame wider than a 3:4 tablet's shows the shortest scene the screens
// are laid out for whole, centred, with bars at the sides. A tap given in design points lands on
// what is drawn there.
TEST_F(GameStartupTest, a_frame_of_any_shape_shows_the_whole_scene_and_taps_land_on_what_is_drawn)
{
    const struct {
        int width, height;
        float sceneHeight;  // design points
        int bar;            // pixels left and right of the scene
    } cases[] = {
        {64, 114, 1140.0f, 0},  // the game's shape
        {48, 128, 1707.0f, 0},  // taller
        {96, 128, 854.0f, 0},   // 3:4
        {160, 90, 854.0f, 46},  // wide
        {100, 100, 854.0f, 12}, // square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        director = engine::test::ensureDirectorWithView(c.width, c.height, 640, 1140);
        ASSERT_NE(director, nullptr);
        game::setGameDesignResolution(*director->getOpenGLView(), 640, 1140);
        const engine::Size visible = director->getVisibleSize();
        EXPECT_EQ(visible, engine::Size(640, c.sceneHeight));
        EXPECT_EQ(director->getWinSize(), visible);

        // A scene made for the view, in green, and a red square of 160 points in its top right
        // corner.
        scene = engine::Scene::create();
        director->replaceScene(scene);
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 200, 0, 255), visible.width, visible.height));
        engine::LayerColor* corner = engine::LayerColor::create(engine::Color4B(200, 0, 0, 255), 160, 160);
        corner->setPosition(visible.width - 160, visible.height - 160);
        scene->addChild(corner);
        std::vector<engine::Vec2> hits;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&hits, corner](engine::Touch* touch, engine::Event*) {
            if (!corner->getBoundingBox().containsPoint(touch->getLocation())) return false;
            hits.push_back(touch->getLocation());
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, corner);
        frame();

        // Pixels counted from the bottom left; the scene is as tall as the frame, or as wide.
        const float scale = float(c.width - 2 * c.bar) / 640.0f;
        const int below = int(std::lround((c.height - c.sceneHeight * scale) / 2));
        const auto rgb = [](int x, int y) {
            const engine::test::Rgba p = engine::test::readPixel(x, y);
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        if (c.bar > 0) {
            EXPECT_EQ(rgb(c.bar / 2, c.height / 2), (std::array<int, 3>{0, 0, 0})) << "the left bar";
            EXPECT_EQ(rgb(c.width - 1 - c.bar / 2, c.height / 2), (std::array<int, 3>{0, 0, 0})) << "the right bar";
        }
        EXPECT_EQ(rgb(c.bar + 2, below + 2), (std::array<int, 3>{0, 200, 0})) << "the scene's bottom left";
        EXPECT_EQ(rgb(c.width / 2, c.height / 2), (std::array<int, 3>{0, 200, 0})) << "the scene's middle";
        const engine::Vec2 target(visible.width - 80, visible.height - 80);
        EXPECT_EQ(rgb(int(c.bar + target.x * scale), int(below + target.y * scale)), (std::array<int, 3>{200, 0, 0}))
            << "the corner";

        tap(target.x, target.y);
        ASSERT_EQ(hits.size(), 1u) << "the tap on the corner reached it";
        EXPECT_NEAR(hits[0].x, target.x, 2.0f);
        EXPECT_NEAR(hits[0].y, target.y, 2.0f);  // the 3D projection's rounding
    }
}

TEST_F(GameStartupTest, the_search_paths_replace_lookups_made_before_launch)
{
    engine::storagetest::TemporaryDirectory root;
    engine::storagetest::writeFile(root / "strings.txt", "root");
    ::mkdir((root / "resources-crystal").c_str(), 0700);
    engine::storagetest::writeFile(root / "resources-crystal/strings.txt", "crystal");
    engine::ProgramOptions::current().resourceDirectory = root / "";
    engine::FileUtils::destroyInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    EXPECT_EQ(files->getStringFromFile("strings.txt"), "root");
    game::setGameSearchPaths();
    EXPECT_EQ(files->getStringFromFile("strings.txt"), "crystal") << "the cached lookup is gone";
    const std::vector<std::string>& paths = files->getSearchPaths();
    ASSERT_EQ(paths.size(), game::gameSearchPaths().size() + 1) << "the root comes last";
    for (std::size_t i = 0; i < game::gameSearchPaths().size(); ++i) {
        const std::string wanted = game::gameSearchPaths()[i] + "/";
        EXPECT_EQ(paths[i].substr(paths[i].size() - std::min(paths[i].size(), wanted.size())), wanted);
    }
    engine::ProgramOptions::current().resourceDirectory = COPPER_BUILT_RESOURCES;
}

TEST_F(GameStartupTest, the_record_is_saved_in_the_background_and_read_again_in_the_foreground)
{
    game::User* user = game::User::getInstance();
    ASSERT_TRUE(user->loadDefaults());
    const std::uint32_t firstRunCoins = user->coins;
    user->load();
    user->coins = 321;
    ASSERT_TRUE(game::enterBackground());
    user->coins = 5;  // changed in memory only
    game::enterForeground();
    EXPECT_EQ(user->coins, 321u);

    // A damaged record never stops the game: the defaults come back and play goes on.
    engine::UserDefault::getInstance()->setStringForKey("_user", "not a record");
    game::enterForeground();
    EXPECT_EQ(user->coins, firstRunCoins) << "the first-run record's coins";
    EXPECT_TRUE(game::enterBackground());
}

// The menu reads the record only once its pages are decoded, after the achievement definitions.
// A window minimised and brought back (twice) while the game still loads must leave the stored
// record as it was: the gems and level, and the achievement progress the definitions give back.
TEST_F(GameStartupTest, leaving_and_coming_back_while_the_game_loads_keeps_the_stored_record)
{
    const char* definitions = R"({"7": {"type": 2, "color": "red", "crystals": 50}})";
    game::Achievements* achievements = game::Achievements::getInstance();
    ASSERT_TRUE(achievements->loadDefinitions(definitions));
    achievements->clearLevelCounts();
    achievements->statistics() = game::AchievementStats();
    game::User* user = game::User::getInstance();
    ASSERT_TRUE(user->loadDefaults());
    user->load();
    user->coins = 777;
    user->level = 30;
    achievements->setProgress(0, 12);
    ASSERT_TRUE(user->save());

    // A new run, before the menu is built: no definitions, nothing read.
    engine::UserDefault::destroyInstance();
    ASSERT_TRUE(achievements->loadDefinitions("{}"));
    user->resetToConstruction();
    game::clearLevelRecords();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(game::enterBackground());
        game::enterForeground();
    }
    EXPECT_TRUE(game::enterBackground());

    // The menu's read.
    ASSERT_TRUE(achievements->loadDefinitions(definitions));
    user->load();
    EXPECT_EQ(user->coins, 777u);
    EXPECT_EQ(user->getLevel(), 30);
    ASSERT_NE(achievements->find(7), nullptr);
    EXPECT_EQ(achievements->find(7)->getProgress(), 12);
    achievements->loadDefinitions("{}");
}

// An ad network whose loads succeed, to see the interstitial's cycle.
class ReadyAdNetwork : public game::AdNetwork {
public:
    void loadBanner(const std::string&, const LoadDone& done) override { done(""); }
    void loadInterstitial(const std::string&, const LoadDone& done) override { done(""); }
    bool presentInterstitial(const std::function<void()>& dismissed) override
    {
        ++presented;
        dismissed();
        return true;
    }
    int presented = 0;
};

TEST_F(GameStartupTest, without_an_ad_network_loads_fail_with_one_line_each_and_no_ad_shows)
{
    game::AdObject* ads = game::AdObject::shared();
    ads->setNetwork(game::AdNetwork::createPlatformNetwork());
    ads->setScreenSize(engine::Size(640, 1140));
    ads->createAndLoadInterstitial();
    ads->addBannerAd();
    ads->showBannerAd();
    EXPECT_EQ(linesMentioning("interstitialDidFailToReceiveAdWithError: "), 1);
    EXPECT_EQ(linesMentioning("adView:didFailToReceiveAdWithError:"), 1);
    EXPECT_FALSE(ads->isBannerShowingAd());
    EXPECT_FALSE(ads->isInterstitialReady());
    EXPECT_FLOAT_EQ(ads->getBannerFrame().origin.y, 1140.0f - ads->getBannerFrame().size.height);
    ads->hideBannerAd();
    EXPECT_FLOAT_EQ(ads->getBannerFrame().origin.x, 640.0f) << "hidden past the right edge";
    ads->presentAdInterstitial();
    EXPECT_EQ(linesMentioning("not ready"), 1);
    EXPECT_EQ(linesMentioning("interstitialDidFailToReceiveAdWithError: "), 2) << "a new one was asked for";

    auto ready = std::make_unique<ReadyAdNetwork>();
    ReadyAdNetwork* network = ready.get();
    ads->setNetwork(std::move(ready));
    ads->createAndLoadInterstitial();
    ASSERT_TRUE(ads->isInterstitialReady());
    ads->presentAdInterstitial();
    EXPECT_EQ(network->presented, 1);
    EXPECT_EQ(linesMentioning("interstitialWillPresentScreen"), 1);
    EXPECT_EQ(linesMentioning("interstitialDidDismissScreen"), 1);
    EXPECT_TRUE(ads->isInterstitialReady()) << "a dismissed interstitial is followed by a new one";
    ads->setNetwork(game::AdNetwork::createPlatformNetwork());
}

TEST_F(GameStartupTest, the_store_page_is_a_setting)
{
    engine::test::ScopedEnvironment environment;
    environment.unset("COPPER_STORE_URL");
    const std::string shipped = game::storeRatingUrl();
    EXPECT_EQ(shipped.rfind("https://", 0), 0u);
    environment.set("COPPER_STORE_URL", "https://example.org/rate-copper-lark");
    EXPECT_EQ(game::storeRatingUrl(), "https://example.org/rate-copper-lark");
    environment.set("COPPER_STORE_URL", "");
    EXPECT_EQ(game::storeRatingUrl(), shipped);
}

}  // namespace
