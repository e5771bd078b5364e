// Boosters in a level, as a player meets them: the head-up display's booster buttons show what
// the player owns, a button without stock opens the purchase dialog (paid in gems), and a button
// with stock takes the booster in hand; taps over the board then aim and apply it.
#include "ScreensTestSupport.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/StringUtils.h"
#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterTargetPreview.h"
#include "pieces/ControllerBoosters.h"
#include "screens/BoosterNode.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "screens/MenuLayer.h"
#include "screens/PausePanelDialog.h"
#include "screens/PropNode.h"
#include "screens/StartLevelDialog.h"
#include "screens/SuperMarket.h"
#include "screens/SuperMarketDialog.h"
#include "screens/Tutorial.h"
#include "shell/Economy.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/GameRandom.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "storage/ContentKey.h"
#include "storage/ZipUtils.h"
#include "support/GLTestContext.h"
#include "ui/Button.h"
#include "ui/TextBMFont.h"

#include <cstdlib>

namespace {

using game::GameLayer;

constexpr int kStrike = 1;
constexpr int kSwap = 8;
constexpr int kFishVolley = 17;

class BoosterScreensTest : public screenstest::ScreensTest {
protected:
    game::GameDisplayScene* display = nullptr;
    GameLayer* hud = nullptr;
    std::vector<std::string> tips;

    void SetUp() override
    {
        ScreensTest::SetUp();
        engine::ZipUtils::setContentKey(engine::ContentKey::configured());
        game::economyScreens().showTip = [this](const std::string& text) { tips.push_back(text); };
    }

    void TearDown() override
    {
        game::economyScreens().showTip = nullptr;
        game::economyScreens().openGemShop = nullptr;
        ScreensTest::TearDown();
        engine::ZipUtils::resetContentKey();
    }

    /// The game's configuration and a display scene showing the level map.
    void openDisplay()
    {
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        loadAnimations();
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        // The display scene has given the economy the real banner and gem shop: here tips are
        // only recorded, and the gem shop stays shut.
        game::economyScreens().showTip = [this](const std::string& text) { tips.push_back(text); };
        game::economyScreens().openGemShop = [](int) {};
        // Level 1 teaches its first moves: the tutorial's steps (TutorialTest) go here.
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
        run(0.5);
    }

    /// From the level map through level 1's start dialog into the level, until the board takes
    /// boosters.
    void enterLevelOne()
    {
        openDisplay();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game::StartLevelDialog::showForLevel(1));
        run(0.6);
        // The same board whatever ran before in this process (a seeded run deals each level
        // from its own seed).
        game::GameRandom::reseedFromDevice();
        game::GameRandom::seed(7);
        tapCentreOf(game::StartLevelDialog::getInstance()->getPanel()->getChildByName("play"));
        run(0.5);
        hud = GameLayer::getInstance();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(settle()) << "the board of level 1 settles";
        // The boosters' points never end the level here: the tests watch the board go on.
        game::GGame::getInstance()->scoreTargets = {100000000, 200000000, 300000000};
    }

    /// The swap booster's sheet and animations, as the menu loads them.
    static void loadAnimations()
    {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("Booster08.plist");
        for (const auto& source : game::MenuLayer::kPreloadAnimations) {
            if (std::string(source.name).rfind("Booster_08_", 0) != 0) continue;
            engine::Vector<engine::SpriteFrame*> list;
            for (int number : source.numbers) {
                if (auto* frame = frames->getSpriteFrameByName(engine::StringUtils::format(source.frameFormat, number))) {
                    list.pushBack(frame);
                }
            }
            if (!list.empty()) {
                engine::AnimationCache::getInstance()->addAnimation(
                    engine::Animation::createWithSpriteFrames(list, source.delay, 1), source.name);
            }
        }
    }

    /// Frames until the board is settled and takes boosters.
    bool settle()
    {
        for (int i = 0; i < 3000; ++i) {
            const bool busy = !game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps();
            if (!busy && hud->canUseBooster()) return true;
            frame();
        }
        return false;
    }

    /// The use count of a booster in this level, by its id.
    static int usesOf(const char* id)
    {
        const game::Booster* record = game::BoosterCatalog::getInstance()->getBoosterById(id);
        const auto& uses = game::ControllerBoosters::getInstance()->getUseCounts();
        const auto found = record != nullptr ? uses.find(record->name) : uses.end();
        return found != uses.end() ? found->second : 0;
    }

    game::BoosterNode* button(int tag) const { return hud->boosterNode(tag); }

    /// The booster button of tag `tag` after its stock became `owned`.
    game::BoosterNode* buttonOwning(int tag, int owned)
    {
        game::BoosterNode* node = button(tag);
        if (node == nullptr) return nullptr;
        const int id = std::atoi(node->getBoosterId().c_str());
        game::addUserBooster(id, owned - game::getUserBoosterCount(id));
        node->refresh();
        return node;
    }

    /// The swap booster's button, and two balls of level 1 it is aimed at.
    struct SwapInHand {
        game::BoosterNode* hand = nullptr;
        game::BaseBall* first = nullptr;
        game::BaseBall* second = nullptr;
    };

    /// Level 1 with the swap booster (`owned` in stock) taken in hand from its button.
    void takeSwapBooster(int owned, SwapInHand& swap)
    {
        enterLevelOne();
        if (HasFatalFailure()) return;
        swap.hand = buttonOwning(3, owned);
        ASSERT_NE(swap.hand, nullptr);
        tapButton(swap.hand);
        ASSERT_EQ(GameLayer::getBoosterPhase(), GameLayer::kAiming);
        swap.first = game::BubbleField::getInstance()->getBallAt(2, 3);
        swap.second = game::BubbleField::getInstance()->getBallAt(6, 5);
        ASSERT_TRUE(swap.first != nullptr && swap.second != nullptr);
    }

    /// As `takeSwapBooster`; then the booster picks its first ball and, once that pick waits,
    /// its second.
    void takeSwapBoosterAndPickBoth(int owned, SwapInHand& swap)
    {
        takeSwapBooster(owned, swap);
        if (HasFatalFailure()) return;
        tapCentreOf(swap.first);
        run(1.0);
        ASSERT_EQ(GameLayer::getBoosterPhase(), GameLayer::kAimingSecond);
        tapCentreOf(swap.second);
    }

    /// Taps the visible face of a booster button (the idle one, or the buy button).
    void tapButton(game::BoosterNode* node)
    {
        ASSERT_NE(node, nullptr);
        engine::Node* face = node->getBuyButton()->isVisible() ? node->getBuyButton() : node->getChildByName("btn_2");
        tapCentreOf(face);
    }

    static std::string text(const engine::Node* label)
    {
        auto* bitmap = dynamic_cast<const engine::ui::TextBMFont*>(label);
        return bitmap != nullptr ? bitmap->getString() : "<no label>";
    }

    /// The player record as saved: read back into a fresh record.
    static void reloadSavedRecord()
    {
        game::User::getInstance()->resetToConstruction();
        game::getUserBoosters().clear();
        game::User::getInstance()->load();
    }

    game::GameInBuyBoosterPanle* purchasePanel() const
    {
        game::GameInBuyBoosterPanleDialog* dialog = game::GameInBuyBoosterPanleDialog::getInstance();
        return dialog != nullptr ? dialog->getPanle() : nullptr;
    }

    /// The purchase dialog on show, paid one gem short: Buy opens the shop, where `gifts` of the
    /// balance's gifts buy the pack of `packTag`; then the shop is left and the dialog closed.
    void buyPackWhenOneGemShort(int gifts, int packTag)
    {
        game::GameInBuyBoosterPanle* offer = purchasePanel();
        ASSERT_NE(offer, nullptr);
        game::User* user = game::User::getInstance();
        user->setCoins(static_cast<std::uint32_t>(offer->getPrice() - 1));
        offer->onGetBooster(nullptr, game::TouchType::ENDED);
        run(0.5);
        game::SuperMarketDialog* shop = game::SuperMarketDialog::getInstance();
        ASSERT_NE(shop, nullptr) << "one gem short: the shop opens";
        user->addCoins(gifts * game::SuperMarket::kBalanceGift);
        shop->getPanel()->buyItem(packTag);
        shop->getPanel()->onExitShop(nullptr, game::TouchType::ENDED);
        run(0.5);
        ASSERT_EQ(purchasePanel(), offer) << "the purchase dialog waits under the shop";
        offer->onClose(nullptr, game::TouchType::ENDED);
        run(0.5);
        ASSERT_EQ(purchasePanel(), nullptr);
    }
};

TEST_F(BoosterScreensTest, a_booster_bought_from_its_button_strikes_a_tapped_ball_and_the_saved_record_shows_both)
{
    game::User::getInstance()->setCoins(79);
    enterLevelOne();
    if (HasFatalFailure()) return;
    game::BoosterNode* strike = buttonOwning(1, 0);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->getBoosterId(), "1");
    EXPECT_TRUE(strike->getBuyButton()->isVisible());

    // Without stock the button opens the purchase dialog.
    tapButton(strike);
    run(0.6);
    game::GameInBuyBoosterPanle* panel = purchasePanel();
    ASSERT_NE(panel, nullptr) << "the purchase dialog opens";
    EXPECT_EQ(panel->getItemId(), "1");
    EXPECT_EQ(text(panel->getPriceLabel()), "*80");
    EXPECT_EQ(text(panel->getBalanceLabel()), "79");

    // 79 gems do not pay 80: nothing changes, the player is told, the dialog stays open.
    tapCentreOf(panel->getChildByName("buy_btn"));
    run(0.5);
    EXPECT_EQ(game::User::getInstance()->getCoins(), 79u);
    EXPECT_EQ(game::getUserBoosterCount(kStrike), 0);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], game::getLocalizedString("shop_buy_falied_1"));
    EXPECT_EQ(linesMentioning("79 gems do not pay 80"), 1);
    ASSERT_EQ(purchasePanel(), panel) << "the dialog stays open";
    EXPECT_TRUE(strike->getBuyButton()->isVisible());

    // Gems from elsewhere show in the open dialog; Buy then pays 80 of the 100.
    game::User::getInstance()->setCoins(100);
    game::GameEvents::postCount(game::GameEvents::kOnCurrencyBalanceChanged, 100);
    EXPECT_EQ(text(panel->getBalanceLabel()), "100");
    tapCentreOf(panel->getChildByName("buy_btn"));
    run(0.5);
    EXPECT_EQ(game::GameInBuyBoosterPanleDialog::getInstance(), nullptr) << "a purchase closes the dialog";
    EXPECT_EQ(text(strike->getCountLabel()), "1");
    EXPECT_FALSE(strike->getBuyButton()->isVisible());
    reloadSavedRecord();
    EXPECT_EQ(game::User::getInstance()->getCoins(), 20u);
    EXPECT_EQ(game::getUserBoosterCount(kStrike), 1);

    // In hand: the overlay stands over the board and the count shows the piece taken.
    tapButton(strike);
    ASSERT_NE(hud->getBoosterOverlay(), nullptr) << "the booster is in hand";
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kAiming);
    EXPECT_EQ(text(strike->getCountLabel()), "0");
    EXPECT_TRUE(hud->isBoosterModeActive());

    // A tap on a ball strikes it; the board refills and the piece leaves the stock.
    game::BubbleField* field = game::BubbleField::getInstance();
    game::BaseBall* target = field->getBallAt(4, 4);
    ASSERT_NE(target, nullptr);
    target->retain();
    const std::int64_t scoreBefore = game::GGame::getInstance()->getScore();
    tapCentreOf(target);
    EXPECT_EQ(hud->getBoosterOverlay(), nullptr) << "booster mode ends with the strike";
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kNoBooster);
    EXPECT_TRUE(settle());
    EXPECT_EQ(target->getParent(), nullptr) << "the struck ball has left the board";
    EXPECT_NE(field->getBallAt(4, 4), target);
    EXPECT_NE(field->getBallAt(4, 4), nullptr) << "the board refilled the cell";
    target->release();
    EXPECT_GT(game::GGame::getInstance()->getScore(), scoreBefore);
    EXPECT_EQ(usesOf("1"), 1);
    EXPECT_EQ(game::GGame::getInstance()->movesUsed, 0) << "a booster costs no move";
    EXPECT_EQ(text(strike->getCountLabel()), "0");
    EXPECT_TRUE(strike->getBuyButton()->isVisible());
    reloadSavedRecord();
    EXPECT_EQ(game::getUserBoosterCount(kStrike), 0) << "the used piece is gone from the saved record";
}

TEST_F(BoosterScreensTest, a_booster_button_shows_its_stock_the_buy_button_and_the_booster_in_hand)
{
    enterLevelOne();
    if (HasFatalFailure()) return;
    struct Case {
        const char* name;
        int owned;
        int taps;
        bool refreshAfter;
        bool boardPaused;
        const char* count;
        bool buy;
        bool inHand;
    };
    const Case cases[] = {
        {"none owned", 0, 0, false, false, "0", true, false},
        {"three owned", 3, 0, false, false, "3", false, false},
        {"taken in hand", 3, 1, false, false, "2", false, true},
        {"tapped again: put back", 3, 2, false, false, "3", false, false},
        {"refreshed while in hand", 3, 1, true, false, "3", false, false},
        {"tapped on a paused board", 3, 1, false, true, "3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::BoosterNode* node = buttonOwning(2, c.owned);
        ASSERT_NE(node, nullptr);
        if (c.boardPaused) game::BubbleMain::getInstance()->pauseGame();
        for (int i = 0; i < c.taps; ++i) node->onBuyProp(nullptr, game::TouchType::ENDED);
        if (c.refreshAfter) node->refresh();
        EXPECT_EQ(text(node->getCountLabel()), c.count);
        EXPECT_EQ(node->getBuyButton()->isVisible(), c.buy);
        EXPECT_EQ(node->isSelected(), c.inHand);
        EXPECT_EQ(node->getChildByName("btn_1")->isVisible(), c.inHand);
        EXPECT_EQ(node->getChildByName("btn_2")->isVisible(), !c.inHand);
        EXPECT_FALSE(node->getChildByName("lock")->isVisible());
        const bool modeExpected = c.inHand || (c.refreshAfter && c.taps == 1);
        EXPECT_EQ(hud->isBoosterModeActive(), modeExpected);
        EXPECT_EQ(game::getUserBoosterCount(7), c.owned) << "a button never changes the stock";
        // Back to a clean hand for the next case.
        if (auto* boosters = game::ControllerBoosters::getInstance(); boosters->getCurrentBooster() != nullptr) {
            boosters->finish(false);
        }
        if (c.boardPaused) game::BubbleMain::getInstance()->resumeGame();
        EXPECT_EQ(hud->getBoosterOverlay(), nullptr);
    }
}

TEST_F(BoosterScreensTest, the_swap_booster_plays_its_three_animations_and_swaps_the_two_tapped_balls)
{
    SwapInHand swap;
    takeSwapBooster(1, swap);
    if (HasFatalFailure()) return;
    game::BaseBall* first = swap.first;
    game::BaseBall* second = swap.second;
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    const auto playing = [&](const char* name) {
        engine::Sprite* sprite = hud->getBoosterSprite();
        return sprite != nullptr && animations->getAnimation(name) != nullptr &&
               sprite->getSpriteFrame() == animations->getAnimation(name)->getFrames().front()->getSpriteFrame();
    };

    tapCentreOf(first);
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kApplying);
    EXPECT_TRUE(playing("Booster_08_anim3"));
    run(1.0);
    ASSERT_EQ(GameLayer::getBoosterPhase(), GameLayer::kAimingSecond) << "the first pick waits for the second";
    EXPECT_EQ(game::ControllerBoosters::getInstance()->swapFirst, first);
    EXPECT_EQ(hud->getBoosterOverlay()->getChildrenCount(), 2u) << "the animation and the picked ball's marker";
    EXPECT_NE(hud->getBoosterSprite(), nullptr);
    run(2.0);
    EXPECT_NE(hud->getBoosterSprite(), nullptr) << "the aiming animation loops";

    const engine::Vec2 overlayBefore = hud->getBoosterOverlay()->getPosition();
    tapCentreOf(second);
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kApplyingSecond);
    EXPECT_TRUE(playing("Booster_08_anim5"));
    EXPECT_NE(hud->getBoosterOverlay()->getPosition(), overlayBefore);
    const engine::Vec2 whileApplying = hud->getBoosterOverlay()->getPosition();
    tap(10.0f, 10.0f);
    EXPECT_EQ(hud->getBoosterOverlay()->getPosition(), whileApplying) << "taps while applying leave the overlay";
    run(1.0);
    EXPECT_TRUE(settle());
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kNoBooster);
    EXPECT_EQ(hud->getBoosterOverlay(), nullptr);
    EXPECT_EQ(usesOf("8"), 1);
    EXPECT_EQ(game::getUserBoosterCount(kSwap), 0);
    EXPECT_EQ(first->getColumn(), 6) << "the first ball took the second's place";
    EXPECT_EQ(first->getRow(), 5);
}

TEST_F(BoosterScreensTest, the_fish_volley_in_hand_frames_its_band_and_a_tap_off_the_board_puts_it_back)
{
    enterLevelOne();
    if (HasFatalFailure()) return;
    game::BoosterNode* fish = buttonOwning(4, 2);
    ASSERT_NE(fish, nullptr);
    frame();
    const std::vector<std::uint8_t> before = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
    tapButton(fish);
    ASSERT_NE(hud->getBoosterOverlay(), nullptr);
    // The overlay starts over the board's centre: the band of three rows around it blinks.
    game::BubbleCell* centre = game::getPreviewCell();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getColumn(), 4);
    EXPECT_EQ(centre->getRow(), 4);
    int framed = 0;
    for (int row = 3; row <= 5; ++row) {
        for (int column = 0; column < 9; ++column) framed += game::getTargetFrame(column, row) != nullptr ? 1 : 0;
    }
    EXPECT_GT(framed, 3);
    EXPECT_EQ(game::getTargetFrame(4, 0), nullptr);
    run(0.4);  // the frames blink up and the overlay's picture shows
    const std::vector<std::uint8_t> during = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
    int changed = 0;
    for (std::size_t i = 0; i < during.size(); i += 4) {
        changed += std::abs(during[i] - before[i]) + std::abs(during[i + 1] - before[i + 1]) > 24 ? 1 : 0;
    }
    EXPECT_GT(changed, 40) << "the frames and the overlay are drawn over the board";

    // Off the board the booster is refused: booster mode ends, nothing is used.
    tap(320.0f, 1130.0f);
    EXPECT_EQ(hud->getBoosterOverlay(), nullptr);
    EXPECT_EQ(game::getPreviewCell(), nullptr);
    EXPECT_EQ(game::getTargetFrame(centre->getColumn(), centre->getRow()), nullptr);
    EXPECT_EQ(game::getUserBoosterCount(kFishVolley), 2);
    EXPECT_EQ(text(fish->getCountLabel()), "2");

    // Taken again and tapped on a ball, it is applied at once, without an animation of its own;
    // the booster is counted once its fish have struck.
    tapButton(fish);
    tapCentreOf(game::BubbleField::getInstance()->getBallAt(3, 6));
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kApplying);
    EXPECT_EQ(hud->getBoosterSprite(), nullptr);
    run(2.0);
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kNoBooster);
    EXPECT_EQ(hud->getBoosterOverlay(), nullptr);
    EXPECT_EQ(usesOf("17"), 1);
    EXPECT_EQ(game::getUserBoosterCount(kFishVolley), 1);
    EXPECT_EQ(text(fish->getCountLabel()), "1");
}

// A start panel item opens on its booster's unlock level and is locked, deaf to taps, one level
// earlier (booster 5 opens on level 4, 50 on level 6, 51 on level 8).
TEST_F(BoosterScreensTest, a_start_panel_item_is_open_on_its_unlock_level_and_locked_one_level_earlier)
{
    openDisplay();
    if (HasFatalFailure()) return;
    game::User::getInstance()->raiseLevel(10);
    const struct {
        int tag;
        const char* id;
        int need;
    } items[] = {{2, "5", 4}, {1, "50", 6}, {3, "51", 8}};
    for (const auto& item : items) {
        const game::Booster* record = game::BoosterCatalog::getInstance()->getBoosterById(item.id);
        ASSERT_NE(record, nullptr) << item.id;
        EXPECT_EQ(record->need, item.need) << item.id;
        game::addUserBooster(std::atoi(item.id), 1 - game::getUserBoosterCount(std::atoi(item.id)));
        for (const int level : {item.need - 1, item.need}) {
            SCOPED_TRACE("booster " + std::string(item.id) + " on level " + std::to_string(level));
            const bool locked = level < item.need;
            ASSERT_TRUE(game::StartLevelDialog::showForLevel(level));
            run(0.6);
            game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
            ASSERT_NE(start, nullptr);
            auto* node = dynamic_cast<game::PropNode*>(start->getPanel()->getChildByTag(item.tag));
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(node->getBoosterId(), item.id);
            EXPECT_EQ(node->getChildByName("lock")->isVisible(), locked);
            tapCentreOf(node->getChildByName("btn_2"));
            EXPECT_EQ(node->isSelected(), !locked) << "a tap chooses an open booster only";
            EXPECT_EQ(start->getChosenBoosters().count(item.id) != 0 && start->getChosenBoosters().at(item.id), !locked);
            start->close();
            run(0.6);
            ASSERT_EQ(game::StartLevelDialog::getInstance(), nullptr);
        }
    }
}

// A start booster the level gets nothing from is closed on its start panel item, so Play does
// not spend it for nothing: Three More Moves on a level played against the clock, the bomb on
// level 7 and the colour cube on level 100 (their taught moves need the board as dealt).
TEST_F(BoosterScreensTest, a_start_booster_the_level_does_not_use_is_closed_and_the_stock_is_kept)
{
    openDisplay();
    if (HasFatalFailure()) return;
    game::User::getInstance()->raiseLevel(100);
    const struct {
        int level;
        int tag;
        const char* booster;
        bool open;
    } levels[] = {{10, 3, "51", true}, {9, 3, "51", false}, {8, 1, "50", true}, {7, 1, "50", false},
                  {14, 2, "5", true},  {99, 2, "5", true},  {100, 2, "5", false}};
    for (const auto& c : levels) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", booster " + c.booster);
        const int id = std::atoi(c.booster);
        game::addUserBooster(id, 1 - game::getUserBoosterCount(id));
        ASSERT_TRUE(game::StartLevelDialog::showForLevel(c.level));
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr);
        auto* node = dynamic_cast<game::PropNode*>(start->getPanel()->getChildByTag(c.tag));
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getBoosterId(), c.booster);
        tapCentreOf(node->getChildByName("btn_2"));
        EXPECT_EQ(node->isSelected(), c.open);
        if (c.open) {
            start->close();
            run(0.6);
            continue;
        }
        tapCentreOf(start->getPanel()->getChildByName("play"));
        run(0.5);
        ASSERT_NE(GameLayer::getInstance(), nullptr) << "the level starts";
        EXPECT_EQ(game::getUserBoosterCount(id), 1) << "the booster is kept for a level it helps";
        game::PausePanelDialog::leaveLevel(false);
        run(1.0);
    }
}

TEST_F(BoosterScreensTest, the_purchase_dialog_shows_each_offer_buys_lives_and_serves_the_start_panel_items)
{
    openDisplay();
    if (HasFatalFailure()) return;
    // Every offer: its picture, texts and price; one gem short buys nothing, exactly the price
    // buys one (a booster into the stock, lives filled up).
    struct Offer {
        const char* item;
        const char* picture;
        const char* titleKey;
        const char* descriptionKey;
        int price;
    };
    const Offer offers[] = {
        {"50", "booster/sodacandy.png", "GameInBuyBooster_BombAmuletid_title", "GameInBuyBooster_BombAmuletid_instro", 40},
        {"5", "booster/supercandy.png", "GameInBuyBooster_ColorBomb_title", "GameInBuyBooster_ColorBomb_instro", 60},
        {"51", "booster/extramoves.png", "GameInBuyBooster_Add3_title", "GameInBuyBooster_Add3_instro", 30},
        {"1", "booster/candylightning.png", "GameInBuyBooster_Catapult_title", "GameInBuyBooster_Catapult_instro", 80},
        {"7", "booster/candysoda.png", "GameInBuyBooster_Striped_title", "GameInBuyBooster_Striped_instro", 80},
        {"8", "booster/candyhand.png", "GameInBuyBooster_Hand_title", "GameInBuyBooster_Hand_instro", 100},
        {"17", "booster/candykimi.png", "GameInBuyBooster_TorNado_title", "GameInBuyBooster_TorNado_instro", 160},
        {"27", "booster/candywand.png", "GameInBuyBooster_Stars_title", "GameInBuyBooster_Stars_instro", 160},
        {"life", "levelui/lifesfly.png", "GameInBuyBooster_Lifes_title", "GameInBuyBooster_Lifes_instro", 120},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.item);
        const bool life = std::string(offer.item) == "life";
        const int id = life ? 0 : std::atoi(offer.item);
        const int stock = life ? 0 : game::getUserBoosterCount(id);
        game::User::getInstance()->lives = 1;
        game::GameInBuyBoosterPanleDialog* dialog = game::GameInBuyBoosterPanleDialog::create();
        ASSERT_NE(dialog, nullptr);
        dialog->showForBooster(offer.item, nullptr);
        run(0.3);
        game::GameInBuyBoosterPanle* panel = dialog->getPanle();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(text(panel->getPriceLabel()), "*" + std::to_string(offer.price));
        EXPECT_EQ(text(panel->getTitleLabel()), game::getLocalizedString(offer.titleKey));
        EXPECT_EQ(text(panel->getDescriptionLabel()), game::getLocalizedString(offer.descriptionKey));
        EXPECT_EQ(panel->getPicture()->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(offer.picture));
        game::User::getInstance()->setCoins(static_cast<std::uint32_t>(offer.price - 1));
        panel->onGetBooster(nullptr, game::TouchType::ENDED);
        run(0.3);
        ASSERT_EQ(purchasePanel(), panel) << "one gem short: the offer stays open";
        EXPECT_EQ(game::User::getInstance()->getCoins(), static_cast<std::uint32_t>(offer.price - 1));
        if (!life) EXPECT_EQ(game::getUserBoosterCount(id), stock);
        game::User::getInstance()->setCoins(static_cast<std::uint32_t>(offer.price));
        panel->onGetBooster(nullptr, game::TouchType::ENDED);
        run(0.3);
        EXPECT_EQ(game::User::getInstance()->getCoins(), 0u) << "exactly the price pays";
        if (life) {
            EXPECT_EQ(game::User::getInstance()->lives, game::User::getInstance()->maxLives);
        } else {
            EXPECT_EQ(game::getUserBoosterCount(id), stock + 1);
            game::addUserBooster(id, stock - game::getUserBoosterCount(id));  // as before, for what follows
        }
        EXPECT_EQ(purchasePanel(), nullptr) << "a purchase closes the offer";
        if (purchasePanel() != nullptr) {
            dialog->hide();
            run(0.3);
        }
    }

    // Close buys nothing; lives are bought without the booster completion.
    game::User* user = game::User::getInstance();
    user->setCoins(500);
    user->lives = 1;
    int completions = 0;
    game::GameInBuyBoosterPanleDialog::create()->showForBooster("life", [&completions] { ++completions; });
    run(0.3);
    game::GameInBuyBoosterPanle* panel = purchasePanel();
    ASSERT_NE(panel, nullptr);
    panel->onClose(nullptr, game::TouchType::ENDED);
    run(0.3);
    EXPECT_EQ(purchasePanel(), nullptr);
    EXPECT_EQ(user->getCoins(), 500u);
    EXPECT_EQ(user->lives, 1);
    game::GameInBuyBoosterPanleDialog::create()->showForBooster("life", [&completions] { ++completions; });
    run(0.3);
    purchasePanel()->onGetBooster(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(user->lives, user->maxLives);
    EXPECT_EQ(user->getCoins(), 380u);
    EXPECT_EQ(completions, 0);
    run(0.3);
    EXPECT_EQ(purchasePanel(), nullptr);

    // A start panel item without stock is bought, then chosen and unchosen.
    user->raiseLevel(10);
    user->setCoins(45);
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(8));
    run(0.6);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    auto* moves = dynamic_cast<game::PropNode*>(start->getPanel()->getChildByTag(3));
    ASSERT_NE(moves, nullptr);
    ASSERT_EQ(moves->getBoosterId(), "51");
    ASSERT_TRUE(moves->getBuyButton()->isVisible());

    moves->onBuyProp(nullptr, game::TouchType::ENDED);
    run(0.5);
    game::GameInBuyBoosterPanle* offer = purchasePanel();
    ASSERT_NE(offer, nullptr) << "no stock: the purchase dialog opens over the start dialog";
    EXPECT_EQ(offer->getItemId(), "51");
    offer->onGetBooster(nullptr, game::TouchType::ENDED);
    run(0.5);
    EXPECT_EQ(user->getCoins(), 15u);
    EXPECT_EQ(text(moves->getCountLabel()), "1");
    EXPECT_FALSE(moves->getBuyButton()->isVisible());

    moves->onBuyProp(nullptr, game::TouchType::ENDED);
    EXPECT_TRUE(moves->isSelected());
    EXPECT_EQ(text(moves->getCountLabel()), "0");
    EXPECT_TRUE(moves->getChildByName("right")->isVisible());
    EXPECT_TRUE(start->getChosenBoosters().at("51"));
    moves->onBuyProp(nullptr, game::TouchType::ENDED);
    EXPECT_FALSE(moves->isSelected());
    EXPECT_EQ(text(moves->getCountLabel()), "1");
    EXPECT_FALSE(moves->getChildByName("right")->isVisible());
    EXPECT_EQ(game::getUserBoosterCount(51), 1);
}

// A balance is unsigned and may stand anywhere in its 32-bit range: the purchase dialog shows it
// as the record holds it, when it opens and after a purchase.
TEST_F(BoosterScreensTest, the_purchase_dialog_shows_a_balance_in_the_upper_half_of_its_range)
{
    openDisplay();
    if (HasFatalFailure()) return;
    constexpr std::uint32_t kFull = 4294967295u;
    game::User* user = game::User::getInstance();
    user->setCoins(kFull);
    user->lives = 1;
    game::GameInBuyBoosterPanleDialog::create()->showForBooster("life", nullptr);
    run(0.3);
    game::GameInBuyBoosterPanle* panel = purchasePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text(panel->getBalanceLabel()), std::to_string(kFull));
    panel->onGetBooster(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(user->getCoins(), kFull - 120);
    EXPECT_EQ(text(panel->getBalanceLabel()), std::to_string(kFull - 120));
    run(0.3);
}

// The purchase dialog closes in the frame after a purchase: a second Buy taken before then (two
// taps in one frame, as after a slow frame) buys nothing more.
TEST_F(BoosterScreensTest, the_purchase_dialog_sells_one_booster_however_often_buy_is_tapped_before_it_closes)
{
    enterLevelOne();
    if (HasFatalFailure()) return;
    game::BoosterNode* strike = buttonOwning(1, 0);
    game::User::getInstance()->setCoins(200);
    tapButton(strike);
    run(0.6);
    game::GameInBuyBoosterPanle* panel = purchasePanel();
    ASSERT_NE(panel, nullptr);
    panel->onGetBooster(nullptr, game::TouchType::ENDED);
    panel->onGetBooster(nullptr, game::TouchType::ENDED);
    run(0.5);
    EXPECT_EQ(game::GameInBuyBoosterPanleDialog::getInstance(), nullptr);
    EXPECT_EQ(game::User::getInstance()->getCoins(), 120u);
    EXPECT_EQ(game::getUserBoosterCount(kStrike), 1);
    EXPECT_EQ(text(strike->getCountLabel()), "1");
}

// One booster is in hand at a time: a second button tapped meanwhile takes nothing and goes on
// showing its stock, and the first stays in hand with its own look.
TEST_F(BoosterScreensTest, a_second_booster_button_tapped_while_one_is_in_hand_takes_nothing)
{
    enterLevelOne();
    if (HasFatalFailure()) return;
    game::BoosterNode* first = buttonOwning(1, 2);
    game::BoosterNode* second = buttonOwning(2, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    tapButton(first);
    run(0.2);
    ASSERT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), kStrike);
    tapButton(second);
    run(0.2);
    EXPECT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), kStrike);
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(text(second->getCountLabel()), "2");
    EXPECT_FALSE(second->getChildByName("btn_1")->isVisible());
    EXPECT_TRUE(second->getChildByName("btn_2")->isVisible());
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(text(first->getCountLabel()), "1");
}

// The swap booster is being applied from the second pick until its balls have changed places and
// faded in: a tap on its button meanwhile leaves it in hand, so the swap it makes is paid for.
TEST_F(BoosterScreensTest, the_swap_booster_cannot_be_put_back_while_its_balls_change_places)
{
    SwapInHand swap;
    takeSwapBoosterAndPickBoth(2, swap);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 600 && swap.first->getColumn() != 6; ++i) frame();
    ASSERT_EQ(swap.first->getColumn(), 6) << "the balls have changed places and the second fades in";
    tapCentreOf(swap.hand->getChildByName("btn_1"));
    EXPECT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), kSwap) << "still in hand";
    run(1.0);
    EXPECT_TRUE(settle());
    EXPECT_EQ(GameLayer::getBoosterPhase(), GameLayer::kNoBooster);
    EXPECT_EQ(usesOf("8"), 1);
    EXPECT_EQ(game::getUserBoosterCount(kSwap), 1);
    EXPECT_EQ(text(swap.hand->getCountLabel()), "1");
}

// The pause button waits while a booster is being applied, as it waits for a moving board: the
// swap booster's balls change places and the board plays on after its second pick.
TEST_F(BoosterScreensTest, the_pause_button_does_nothing_while_the_swap_booster_is_applied)
{
    SwapInHand swap;
    takeSwapBoosterAndPickBoth(1, swap);
    if (HasFatalFailure()) return;
    ASSERT_EQ(GameLayer::getBoosterPhase(), GameLayer::kApplyingSecond);
    tapCentreOf(hud->getChildByName("stopbtn"));
    run(1.8);
    EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
    EXPECT_NE(game::BubbleMain::getInstance()->pauseState(), game::BubbleMain::kPaused);
    EXPECT_TRUE(settle());
    EXPECT_EQ(swap.first->getColumn(), 6);
    EXPECT_EQ(usesOf("8"), 1);
}

// The start panel's purchase dialog, one gem short, opens the shop over the start dialog; a pack
// bought there adds to boosters the start panel shows. Back on it, every item shows the stock
// the player now owns: no buy button for a booster owned, and a booster chosen before stays
// chosen with one fewer shown.
TEST_F(BoosterScreensTest, a_pack_bought_in_the_shop_over_the_start_dialog_shows_on_its_items)
{
    openDisplay();
    if (HasFatalFailure()) return;
    game::economyScreens().openGemShop = &game::openShop;
    game::User* user = game::User::getInstance();
    user->raiseLevel(10);
    game::addUserBooster(50, 1 - game::getUserBoosterCount(50));
    game::addUserBooster(5, -game::getUserBoosterCount(5));
    game::addUserBooster(51, -game::getUserBoosterCount(51));
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(8));
    run(0.6);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    auto item = [start](int tag) { return dynamic_cast<game::PropNode*>(start->getPanel()->getChildByTag(tag)); };
    ASSERT_TRUE(item(1) != nullptr && item(2) != nullptr && item(3) != nullptr);
    item(1)->onBuyProp(nullptr, game::TouchType::ENDED);  // booster 50 chosen
    ASSERT_TRUE(item(1)->isSelected());

    // Booster 51 for 30 gems with 29: the shop opens; the pack of the three start boosters (two
    // of each) is bought there with the balance's gift.
    item(3)->onBuyProp(nullptr, game::TouchType::ENDED);
    run(0.5);
    buyPackWhenOneGemShort(1, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game::getUserBoosterCount(51), 2);
    ASSERT_EQ(game::StartLevelDialog::getInstance(), start);

    struct Shown {
        int tag;
        const char* count;
        bool buyButton;
        bool chosen;
    };
    const Shown shown[] = {{1, "2", false, true}, {2, "2", false, false}, {3, "2", false, false}};
    for (const Shown& row : shown) {
        SCOPED_TRACE("booster " + item(row.tag)->getBoosterId());
        EXPECT_EQ(text(item(row.tag)->getCountLabel()), row.count);
        EXPECT_EQ(item(row.tag)->getBuyButton()->isVisible(), row.buyButton);
        EXPECT_EQ(item(row.tag)->isSelected(), row.chosen);
        EXPECT_EQ(item(row.tag)->getChildByName("right")->isVisible(), row.chosen) << "the check mark";
        EXPECT_EQ(item(row.tag)->getChildByName("btn_1")->isVisible(), row.chosen) << "the chosen face";
    }
    // A tap on booster 51 now chooses it.
    item(3)->onBuyProp(nullptr, game::TouchType::ENDED);
    run(0.5);
    EXPECT_EQ(purchasePanel(), nullptr) << "no purchase dialog for a booster owned";
    EXPECT_TRUE(item(3)->isSelected());
    EXPECT_EQ(start->getChosenBoosters().count("51"), 1u);
    EXPECT_EQ(user->getCoins(), 29u) << "the gift paid for the pack, and nothing else was taken";
}

// A booster in hand stays in hand while another button's purchase dialog, one gem short, opens
// the shop and a pack is bought there: back on the level, the button in hand still shows it in
// hand, with one fewer than the new stock, and a tap on it puts it back.
TEST_F(BoosterScreensTest, a_pack_bought_while_a_booster_is_in_hand_leaves_its_button_in_hand)
{
    enterLevelOne();
    if (HasFatalFailure()) return;
    game::economyScreens().openGemShop = &game::openShop;
    game::BoosterNode* hand = buttonOwning(1, 2);
    game::BoosterNode* none = buttonOwning(2, 0);
    ASSERT_TRUE(hand != nullptr && none != nullptr);
    tapButton(hand);
    ASSERT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), kStrike);

    tapButton(none);
    run(0.6);
    buyPackWhenOneGemShort(2, 2);  // two each of boosters 1, 7 and 8
    if (HasFatalFailure()) return;

    ASSERT_EQ(game::ControllerBoosters::getInstance()->getCurrentBoosterId(), kStrike) << "still in hand";
    EXPECT_TRUE(hand->isSelected());
    EXPECT_TRUE(hand->getChildByName("btn_1")->isVisible()) << "the in-hand face";
    EXPECT_FALSE(hand->getChildByName("btn_2")->isVisible());
    EXPECT_EQ(text(hand->getCountLabel()), "3");
    EXPECT_FALSE(none->isSelected());
    EXPECT_EQ(text(none->getCountLabel()), "2");
    EXPECT_FALSE(none->getBuyButton()->isVisible());

    tapButton(hand);
    run(0.2);
    EXPECT_EQ(game::ControllerBoosters::getInstance()->getCurrentBooster(), nullptr) << "a tap puts it back";
    EXPECT_FALSE(hand->isSelected());
    EXPECT_EQ(text(hand->getCountLabel()), "4");
    EXPECT_EQ(game::getUserBoosterCount(kStrike), 4);
}

}  // namespace
