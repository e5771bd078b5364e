// The shop as a player meets it: opened from the map's top bar, its pages slid by their tabs, a
// booster pack bought with gems and kept in the saved record, a pack the balance cannot pay
// refused with a message. Also the purchase banner, the balance's gift taps, the gem packs (which
// grant nothing) and the two small panels of an unlocked booster and of buying gems.
#include "ScreensTestSupport.h"

#include "screens/BoosterUnlock.h"
#include "screens/BoosterUnlockDialog.h"
#include "screens/GameBuyGems.h"
#include "screens/GameBuyGemsDialog.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/ShopLayer.h"
#include "screens/SuperMarket.h"
#include "screens/SuperMarketDialog.h"
#include "screens/TipsTop.h"
#include "2d/Sprite.h"
#include "shell/Economy.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"
#include "support/GLTestContext.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

using game::SuperMarket;
using game::SuperMarketDialog;

class ShopScreensTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        game::economyScreens() = {};
        SuperMarket::resetBalanceTapCount();
    }

    void TearDown() override
    {
        game::economyScreens() = {};
        ScreensTest::TearDown();
    }

    game::GameDisplayScene* display = nullptr;

    void makeDisplay()
    {
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        run(0.35);
    }

    /// Dialogs over the test's plain scene (the map is not needed), with the shop's hooks in
    /// place as the display scene installs them.
    void plainSceneWithDialogs()
    {
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        scene->addChild(game::Dialog::getRootLayer());
        game::installShopScreens();
    }

    /// `coins` gems, and the shop opened on `page` (as `openShop` takes it).
    void openShopWith(std::uint32_t coins, int page)
    {
        game::User::getInstance()->setCoins(coins);
        plainSceneWithDialogs();
        if (HasFatalFailure()) return;
        game::openShop(page);
        run(0.1);
    }

    static engine::Node* findNamed(engine::Node* node, const std::string& name)
    {
        if (node->getName() == name) return node;
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = findNamed(child, name)) return found;
        }
        return nullptr;
    }

    static engine::Node* findByCallback(engine::Node* node, const std::string& callback)
    {
        auto* widget = dynamic_cast<engine::ui::Widget*>(node);
        if (widget != nullptr && widget->getCallbackName() == callback) return node;
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = findByCallback(child, callback)) return found;
        }
        return nullptr;
    }

    SuperMarket* shopPanel() const
    {
        SuperMarketDialog* shop = SuperMarketDialog::getInstance();
        return shop != nullptr ? shop->getPanel() : nullptr;
    }

    /// The mean colour (RGB) of the drawn rows from `top` (0 is the top of the view) down `rows`.
    static std::array<double, 3> meanColour(int top, int rows)
    {
        const std::vector<std::uint8_t> pixels = engine::test::readPixels(0, kViewHeight - top - rows, kViewWidth, rows);
        std::array<double, 3> sum{0, 0, 0};
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            for (int c = 0; c < 3; ++c) sum[c] += pixels[i + c];
        }
        for (double& channel : sum) channel /= static_cast<double>(pixels.size() / 4);
        return sum;
    }

    static double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    /// The owned counts of the boosters that packs hold, in the order 50, 5, 51, 1, 7, 8, 17, 27.
    static std::array<int, 8> packBoosterCounts()
    {
        const int ids[] = {50, 5, 51, 1, 7, 8, 17, 27};
        std::array<int, 8> counts{};
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = game::getUserBoosterCount(ids[i]);
        return counts;
    }

    /// Reads the player record back from the settings store, as the next launch would.
    static void reloadPlayerRecord()
    {
        game::User* user = game::User::getInstance();
        user->resetToConstruction();
        game::clearLevelRecords();
        engine::UserDefault::destroyInstance();
        ASSERT_TRUE(user->load());
    }

    static std::string bannerText()
    {
        const engine::Label* label = game::TipsTop::getInstance()->getLabel();
        return label != nullptr ? label->getString() : std::string();
    }
};

TEST_F(ShopScreensTest, the_map_opens_the_shop_whose_tabs_slide_the_pages_and_a_pack_is_bought_into_the_saved_record)
{
    game::User* user = game::User::getInstance();
    user->setCoins(700);
    makeDisplay();
    if (HasFatalFailure()) return;
    const auto mapColour = meanColour(20, 80);
    const std::array<int, 8> before = packBoosterCounts();

    // The top bar's shop button opens the shop on the item page.
    ASSERT_NE(game::ShopLayer::getInstance(), nullptr);
    tapCentreOf(findByCallback(game::ShopLayer::getInstance(), "OpenShop"));
    run(0.35);
    SuperMarket* panel = shopPanel();
    ASSERT_NE(panel, nullptr) << "the top bar opens the shop";
    EXPECT_EQ(SuperMarketDialog::getInstance()->getState(), game::kDialogShown);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(0, 0));
    EXPECT_FALSE(panel->getItemsTab()->isEnabled());
    EXPECT_TRUE(panel->getGemsTab()->isEnabled());
    EXPECT_EQ(panel->getBalanceLabel()->getString(), "700");
    EXPECT_GT(distance(meanColour(20, 80), mapColour), 5.0) << "the shop covers the map";

    // The gem tab slides the gem page in and the arrow under its tab; the item tab slides back.
    const engine::Vec2 arrowAtItems = panel->getTabArrow()->getPosition();
    const auto itemPageColour = meanColour(30, 60);
    tapCentreOf(panel->getGemsTab());
    run(0.35);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(-SuperMarket::kPageWidth, 0));
    EXPECT_EQ(panel->getTabArrow()->getPosition(), arrowAtItems + engine::Vec2(SuperMarket::kArrowStep, 0));
    EXPECT_TRUE(panel->getItemsTab()->isEnabled());
    EXPECT_FALSE(panel->getGemsTab()->isEnabled());
    EXPECT_GT(distance(meanColour(30, 60), itemPageColour), 2.0) << "the gem page shows other pictures";
    tapCentreOf(panel->getItemsTab());
    run(0.35);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(panel->getTabArrow()->getPosition(), arrowAtItems);

    // The Explorer Pack (500 gems): three each of boosters 50, 5, 51 and 17; the banner says so.
    tapCentreOf(findNamed(panel, "item_btn_3"));
    run(0.35);
    EXPECT_EQ(user->getCoins(), 200u);
    EXPECT_EQ(panel->getBalanceLabel()->getString(), "200");
    const std::array<int, 8> bought = packBoosterCounts();
    const int explorer[8] = {3, 3, 3, 0, 0, 0, 3, 0};
    for (std::size_t i = 0; i < bought.size(); ++i) EXPECT_EQ(bought[i], before[i] + explorer[i]) << i;
    EXPECT_EQ(bannerText(), game::getLocalizedString("shop_buy_success"));
    EXPECT_EQ(game::TipsTop::getInstance()->getParent(), display->getContentNode());

    // The Champion Pack (800 gems) is more than the 200 left: refused, told, and the gem page.
    tapCentreOf(findNamed(panel, "item_btn_4"));
    run(0.35);
    EXPECT_EQ(user->getCoins(), 200u);
    EXPECT_EQ(packBoosterCounts(), bought);
    EXPECT_EQ(bannerText(), game::getLocalizedString("shop_buy_falied_1"));
    EXPECT_TRUE(game::TipsTop::getInstance()->isVisible());
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(-SuperMarket::kPageWidth, 0));

    // The close button closes the shop.
    tapCentreOf(findByCallback(panel, "Exit"));
    run(0.35);
    EXPECT_EQ(SuperMarketDialog::getInstance(), nullptr);

    // The saved record holds the purchase and not the refusal.
    reloadPlayerRecord();
    if (HasFatalFailure()) return;
    EXPECT_EQ(user->getCoins(), 200u);
    EXPECT_EQ(packBoosterCounts(), bought);
}

// Each pack is sold for exactly its price and refused for one gem less.
TEST_F(ShopScreensTest, every_pack_is_bought_with_exactly_its_price_and_refused_one_gem_short)
{
    openShopWith(0, 1);
    if (HasFatalFailure()) return;
    SuperMarket* panel = shopPanel();
    ASSERT_NE(panel, nullptr);
    game::User* user = game::User::getInstance();
    const struct {
        int tag;
        std::uint32_t price;
        std::array<int, 8> adds;  // boosters 50, 5, 51, 1, 7, 8, 17, 27
    } packs[] = {
        {1, 200, {2, 2, 2, 0, 0, 0, 0, 0}},  {2, 400, {0, 0, 0, 2, 2, 2, 0, 0}},
        {3, 500, {3, 3, 3, 0, 0, 0, 3, 0}},  {4, 800, {0, 0, 0, 3, 3, 3, 0, 3}},
        {5, 1600, {5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (const auto& pack : packs) {
        SCOPED_TRACE("pack " + std::to_string(pack.tag));
        engine::Node* button = findNamed(panel, "item_btn_" + std::to_string(pack.tag));
        ASSERT_NE(button, nullptr);
        const std::array<int, 8> before = packBoosterCounts();
        user->setCoins(pack.price - 1);
        tapCentreOf(button);
        run(0.35);
        EXPECT_EQ(user->getCoins(), pack.price - 1) << "one gem short: refused";
        EXPECT_EQ(packBoosterCounts(), before);
        tapCentreOf(panel->getItemsTab());  // the refusal showed the gem page
        run(0.35);
        user->setCoins(pack.price);
        tapCentreOf(button);
        run(0.35);
        EXPECT_EQ(user->getCoins(), 0u) << "exactly the price: bought";
        const std::array<int, 8> after = packBoosterCounts();
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] + pack.adds[i]) << i;
        EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(0, 0)) << "a purchase stays on the item page";
    }
}

TEST_F(ShopScreensTest, the_shop_opens_on_the_page_asked_for_and_only_once)
{
    openShopWith(0, 2);
    SuperMarket* panel = shopPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(-SuperMarket::kPageWidth, 0));
    EXPECT_FALSE(panel->getGemsTab()->isEnabled());
    EXPECT_FALSE(panel->getGemsTab()->isBright());
    EXPECT_TRUE(panel->getItemsTab()->isEnabled());
    const engine::Vec2 arrow = panel->getTabArrow()->getPosition();
    EXPECT_EQ(arrow, findNamed(game::loadPanelLayout<SuperMarket>(SuperMarketDialog::kLayoutFile), "jiantou")
                             ->getPosition() +
                         engine::Vec2(SuperMarket::kArrowStep, 0))
        << "the arrow stands under the gem tab";

    const std::size_t shown = game::Dialog::getShownDialogs().size();
    game::openShop(1);
    run(0.1);
    EXPECT_EQ(shopPanel(), panel) << "a second shop does not open";
    EXPECT_EQ(game::Dialog::getShownDialogs().size(), shown);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(-SuperMarket::kPageWidth, 0));

    // Slides asked for again, or while one runs, end with the arrow under its tab.
    panel->showPage(SuperMarket::kItemPage);
    run(0.1);
    panel->showPage(SuperMarket::kGemPage);
    panel->showPage(SuperMarket::kGemPage);
    run(0.35);
    EXPECT_EQ(panel->getTabArrow()->getPosition(), arrow);
    EXPECT_EQ(panel->getPageContainer()->getPosition(), engine::Vec2(-SuperMarket::kPageWidth, 0));

    // A payment elsewhere that lacks gems asks for the gem shop; with one open nothing more opens.
    game::User::getInstance()->setCoins(10);
    EXPECT_FALSE(game::buyItemWithGems("100", 200, nullptr));
    run(0.1);
    EXPECT_EQ(game::Dialog::getShownDialogs().size(), shown);
    SuperMarketDialog::getInstance()->hide();
    run(0.1);
    EXPECT_FALSE(game::buyItemWithGems("100", 200, nullptr));
    run(0.1);
    ASSERT_NE(shopPanel(), nullptr) << "a payment that lacks gems opens the shop";
    EXPECT_FALSE(shopPanel()->getGemsTab()->isEnabled()) << "on the gem page";
}

TEST_F(ShopScreensTest, every_fifth_touch_on_the_balance_adds_two_hundred_gems_counted_across_shops)
{
    game::User* user = game::User::getInstance();
    openShopWith(0, 1);
    ASSERT_NE(shopPanel(), nullptr);
    const struct {
        int touches;
        std::uint32_t balance;
    } steps[] = {{4, 0}, {1, 200}, {5, 400}, {3, 400}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.touches; ++i) tapCentreOf(shopPanel()->getBalanceLabel());
        EXPECT_EQ(user->getCoins(), step.balance);
        EXPECT_EQ(shopPanel()->getBalanceLabel()->getString(), std::to_string(step.balance))
            << "the label follows the balance notification";
    }
    // Three touches are counted; the next shop needs two more.
    SuperMarketDialog::getInstance()->hide();
    run(0.1);
    game::openShop(1);
    run(0.1);
    ASSERT_NE(shopPanel(), nullptr);
    tapCentreOf(shopPanel()->getBalanceLabel());
    tapCentreOf(shopPanel()->getBalanceLabel());
    EXPECT_EQ(user->getCoins(), 600u);
}

// A balance near the top of its range: the gift stops there instead of taking the balance
// round to a few gems.
TEST_F(ShopScreensTest, the_balance_gift_on_a_nearly_full_balance_keeps_it_full)
{
    constexpr std::uint32_t kFull = std::numeric_limits<std::uint32_t>::max();
    game::User* user = game::User::getInstance();
    openShopWith(kFull - 100, 1);
    ASSERT_NE(shopPanel(), nullptr);
    for (int i = 0; i < SuperMarket::kBalanceTapsPerGift; ++i) tapCentreOf(shopPanel()->getBalanceLabel());
    EXPECT_EQ(user->getCoins(), kFull);
    EXPECT_EQ(shopPanel()->getBalanceLabel()->getString(), std::to_string(kFull)) << "as the record holds it";
}

// The top bar's gem count stands between the gem and the plus button drawn over its right end:
// a balance of five digits and more (two gem packs bought) keeps every digit clear of both.
TEST_F(ShopScreensTest, the_top_bar_gem_count_keeps_clear_of_the_gem_and_the_plus_button_at_any_balance)
{
    makeDisplay();
    if (HasFatalFailure()) return;
    game::ShopLayer* bar = game::ShopLayer::getInstance();
    ASSERT_NE(bar, nullptr);
    const engine::Node* count = bar->getChildByName("DiamondNum");
    const engine::Node* gem = bar->getChildByName("gem");
    const engine::Node* plus = findByCallback(bar, "OpenGemsShop");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(plus, nullptr);
    for (const std::uint32_t balance : {300u, 6800u, 13300u, 4294967295u}) {
        SCOPED_TRACE(balance);
        game::GameEvents::postCount(game::GameEvents::kOnCurrencyBalanceChanged, static_cast<int>(balance));
        ASSERT_EQ(static_cast<const engine::ui::TextBMFont*>(count)->getString(), std::to_string(balance));
        const engine::Rect shown = count->getBoundingBox();
        EXPECT_GE(shown.getMinX(), gem->getBoundingBox().getMaxX());
        EXPECT_LE(shown.getMaxX(), plus->getBoundingBox().getMinX());
        if (balance == 300u) EXPECT_FLOAT_EQ(count->getScale(), 1.0f) << "a short balance keeps its size";
    }
}

// The shop and the purchase dialog show the balance centred in a bar whose left end the gem
// covers: a balance of six digits and more shrinks into the room between the gem and the bar's
// right end, and stays shrunk when the shop's balance is touched (every fifth touch is a gift).
TEST_F(ShopScreensTest, the_gem_balance_of_the_shop_and_the_purchase_dialog_keeps_between_the_gem_and_the_bars_end)
{
    const auto expectBetween = [](const engine::Node* label, const engine::Node* gem, const engine::Node* bar) {
        ASSERT_TRUE(label != nullptr && gem != nullptr && bar != nullptr);
        const engine::Rect shown = label->getBoundingBox();
        EXPECT_GE(shown.getMinX(), gem->getBoundingBox().getMaxX());
        EXPECT_LE(shown.getMaxX(), bar->getBoundingBox().getMaxX());
    };
    for (const std::uint32_t balance : {300u, 123456u, 4294967295u}) {
        SCOPED_TRACE(balance);
        openShopWith(balance, 1);
        SuperMarket* shop = shopPanel();
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->getBalanceLabel()->getString(), std::to_string(balance));
        expectBetween(shop->getBalanceLabel(), shop->getChildByName("balance_gem"), shop->getChildByName("balance_back"));
        tapCentreOf(shop->getBalanceLabel());
        expectBetween(shop->getBalanceLabel(), shop->getChildByName("balance_gem"), shop->getChildByName("balance_back"));
        if (balance == 300u) EXPECT_FLOAT_EQ(shop->getBalanceLabel()->getScale(), 1.0f) << "a short balance keeps its size";

        auto* purchase = game::GameInBuyBoosterPanleDialog::create();
        ASSERT_NE(purchase, nullptr);
        purchase->showForBooster("17", nullptr);
        run(0.1);
        const game::GameInBuyBoosterPanle* panel = purchase->getPanle();
        ASSERT_EQ(panel->getBalanceLabel()->getString(), std::to_string(balance));
        expectBetween(panel->getBalanceLabel(), panel->getChildByName("balance_gem"), panel->getChildByName("balance_bar"));
        if (balance == 300u) EXPECT_FLOAT_EQ(panel->getBalanceLabel()->getScale(), 0.65f) << "its size in the layout";
        game::Dialog::resetAll();
        frame();
        SuperMarket::resetBalanceTapCount();
    }
}

TEST_F(ShopScreensTest, gem_packs_and_the_gem_purchase_panel_grant_nothing)
{
    game::User* user = game::User::getInstance();
    openShopWith(120, 2);
    SuperMarket* panel = shopPanel();
    ASSERT_NE(panel, nullptr);
    for (int tag = 1; tag <= 5; ++tag) tapCentreOf(findNamed(panel, "gem_btn_" + std::to_string(tag)));
    panel->buyGemPack(0);
    panel->buyGemPack(6);
    EXPECT_EQ(user->getCoins(), 120u);
    EXPECT_EQ(panel->getBalanceLabel()->getString(), "120");
    const std::pair<int, std::string> products[] = {{1, "coins_pack_1"}, {5, "coins_pack_5"}, {0, ""}, {6, ""}};
    for (const auto& [tag, product] : products) EXPECT_EQ(SuperMarket::gemPackForTag(tag), product) << tag;
    SuperMarketDialog::getInstance()->hide();
    run(0.1);

    // The gem purchase panel: its buy button sells nothing, its close button closes it.
    ASSERT_NE(game::GameBuyGemsDialog::open(), nullptr);
    EXPECT_EQ(game::GameBuyGemsDialog::open(), nullptr) << "one at most";
    run(0.1);
    engine::Node* gems = game::GameBuyGemsDialog::getInstance()->getPanel();
    tapCentreOf(findNamed(gems, "buy_btn"));
    EXPECT_EQ(user->getCoins(), 120u);
    ASSERT_NE(game::GameBuyGemsDialog::getInstance(), nullptr);
    tapCentreOf(findNamed(gems, "close_btn"));
    run(0.1);
    EXPECT_EQ(game::GameBuyGemsDialog::getInstance(), nullptr);
}

TEST_F(ShopScreensTest, the_small_panels_close_only_a_dialog_of_their_own_kind)
{
    plainSceneWithDialogs();
    if (HasFatalFailure()) return;
    // With no dialog of its kind open, each button does nothing (and nothing breaks).
    game::BoosterUnlock* unlock = game::BoosterUnlock::create();
    game::GameBuyGems* buyGems = game::GameBuyGems::create();
    ASSERT_TRUE(unlock != nullptr && buyGems != nullptr);
    // Held past the frames below.
    scene->addChild(unlock);
    scene->addChild(buyGems);
    ASSERT_NE(game::GameBuyGemsDialog::open(), nullptr);
    run(0.1);
    unlock->findTouchCallback("OK")(nullptr, game::TouchType::ENDED);
    run(0.1);
    EXPECT_NE(game::GameBuyGemsDialog::getInstance(), nullptr) << "OK closes no gem dialog";

    // The unlocked booster's dialog names the booster; its OK closes it on the touch's end only.
    EXPECT_EQ(game::BoosterUnlockDialog::openFor("no such booster"), nullptr);
    game::BoosterUnlockDialog* dialog = game::BoosterUnlockDialog::openFor("8");
    ASSERT_NE(dialog, nullptr);
    run(0.1);
    auto* name = dynamic_cast<engine::ui::Text*>(dialog->getPanel()->getChildByName("booster_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), game::BoosterCatalog::getInstance()->getBoosterById("8")->name);
    buyGems->findTouchCallback("Close")(nullptr, game::TouchType::ENDED);
    buyGems->findTouchCallback("Close")(nullptr, game::TouchType::ENDED);
    run(0.1);
    EXPECT_EQ(game::GameBuyGemsDialog::getInstance(), nullptr);
    EXPECT_NE(game::BoosterUnlockDialog::getInstance(), nullptr) << "Close closes no unlocked-booster dialog";
    unlock->findTouchCallback("OK")(nullptr, game::TouchType::BEGAN);
    run(0.1);
    EXPECT_NE(game::BoosterUnlockDialog::getInstance(), nullptr);
    tapCentreOf(findByCallback(dialog->getPanel(), "OK"));
    run(0.1);
    EXPECT_EQ(game::BoosterUnlockDialog::getInstance(), nullptr);
}

TEST_F(ShopScreensTest, the_banner_shows_the_latest_text_for_two_seconds_then_fades_and_leaves)
{
    // No display scene: the banner goes over the running scene, at the top of the screen.
    game::TipsTop* banner = game::TipsTop::getInstance();
    ASSERT_NE(banner, nullptr);
    const auto plain = meanColour(0, 2);
    banner->show("first");
    EXPECT_EQ(banner->getParent(), director->getRunningScene());
    EXPECT_EQ(banner->getLocalZOrder(), game::TipsTop::kZOrder);
    run(1.0);
    EXPECT_GT(distance(meanColour(0, 2), plain), 30.0) << "the grey strip across the top";
    EXPECT_LT(distance(meanColour(60, 2), meanColour(80, 2)), 1.0) << "and nothing lower down";
    banner->show("second, a text much longer than the screen is wide, which the banner neither wraps nor cuts");
    EXPECT_EQ(bannerText().substr(0, 6), "second") << "replaced at once";
    const float stripHeight = banner->getStripHeight();
    EXPECT_GT(banner->getLabel()->getContentSize().width, 640.0f) << "not wrapped";
    EXPECT_EQ(banner->getStripHeight(), stripHeight);
    run(2.2);
    EXPECT_NE(banner->getParent(), nullptr) << "still there 2.2 s after the second text";
    run(0.2);
    EXPECT_EQ(banner->getParent(), nullptr) << "gone 2.4 s after it";
    EXPECT_FALSE(banner->isVisible());
    frame();
    EXPECT_LT(distance(meanColour(0, 2), plain), 1.0);
}

TEST_F(ShopScreensTest, each_pack_line_of_the_shop_stays_between_its_picture_and_its_buy_button)
{
    openShopWith(0, 0);
    if (HasFatalFailure()) return;
    SuperMarket* panel = shopPanel();
    ASSERT_NE(panel, nullptr);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(testing::Message() << "pack " << i);
        const std::string n = std::to_string(i);
        const engine::Node* picture = findNamed(panel, "item_pic_" + n);
        const engine::Node* buy = findNamed(panel, "item_btn_" + n);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(buy, nullptr);
        for (const char* line : {"item_name_", "item_contents_"}) {
            const engine::Node* text = findNamed(panel, line + n);
            ASSERT_NE(text, nullptr) << line;
            ASSERT_EQ(text->getParent(), picture->getParent());
            const engine::Rect box = text->getBoundingBox();
            EXPECT_GT(box.size.width, 100.0f) << line << " is drawn at its text's width";
            EXPECT_GE(box.getMinX(), picture->getBoundingBox().getMaxX()) << line;
            EXPECT_LE(box.getMaxX(), buy->getBoundingBox().getMinX()) << line;
        }
    }
}

}  // namespace
