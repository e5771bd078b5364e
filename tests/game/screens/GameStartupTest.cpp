// What launch sets up for the game, and the life cycle: the record saved on leaving the
// foreground and read again on coming back; the ad glue without an ad network; the store page.
#include "ScreensTestSupport.h"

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
