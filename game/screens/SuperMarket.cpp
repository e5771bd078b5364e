#include "screens/SuperMarket.h"

#include "action/MoveBy.h"
#include "base/NotificationCenter.h"
#include "board/BoardScreens.h"
#include "scene/Director.h"
#include "screens/GameLayer.h"
#include "screens/LevelLayer.h"
#include "screens/LevelStartPanel.h"
#include "screens/PlatformBridge.h"
#include "screens/StartLevelDialog.h"
#include "screens/SuperMarketDialog.h"
#include "screens/TipsTop.h"
#include "shell/Economy.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "shell/Tools.h"
#include "shell/User.h"
#include "2d/Sprite.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextBMFont.h"

namespace game {

namespace {
namespace super_market {

// The item page, by button tag 1 to 5: the pack each sells and its price in gems.
constexpr SuperMarket::Item kItems[] = {{"100", 200}, {"101", 400}, {"102", 500}, {"103", 800}, {"104", 1600}};
constexpr int kGemPacks = 5;
// The scroll view is as high as the screen less the bar above it and the balance below it.
constexpr float kScrollWidth = 640.0f;
constexpr float kScrollHeightMargin = 320.0f;
// The balance stands centred on its bar, whose left end the gem covers: this much room is left
// it on both sides of its centre. A longer balance shrinks into it.
constexpr float kBalanceWidth = 124.0f;

int balanceTapCount = 0;

template <class T>
T* childNamed(engine::Node* parent, const char* name)
{
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

int tagOf(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node != nullptr ? node->getTag() : 0;
}

void showBalanceText(engine::ui::TextBMFont* label, std::uint32_t balance)
{
    if (label == nullptr) return;
    label->setString(std::to_string(balance));
    const float width = label->getContentSize().width;
    label->setScale(width > kBalanceWidth ? kBalanceWidth / width : 1.0f);
}

void setTab(engine::ui::Button* tab, bool current)
{
    if (tab == nullptr) return;
    tab->setEnabled(!current);
    tab->setBright(!current);
}

}  // namespace super_market
}  // namespace

const SuperMarket::Item* SuperMarket::itemForTag(int tag)
{
    const int count = static_cast<int>(sizeof(super_market::kItems) / sizeof(super_market::kItems[0]));
    return tag >= 1 && tag <= count ? &super_market::kItems[tag - 1] : nullptr;
}

std::string SuperMarket::gemPackForTag(int tag)
{
    return tag >= 1 && tag <= super_market::kGemPacks ? "coins_pack_" + std::to_string(tag) : std::string();
}

SuperMarket* SuperMarket::create() { return engine::createAutoreleased<SuperMarket>(); }

int SuperMarket::getBalanceTapCount() { return super_market::balanceTapCount; }
void SuperMarket::resetBalanceTapCount() { super_market::balanceTapCount = 0; }

engine::studio::WidgetTouchCallback SuperMarket::findTouchCallback(const std::string& name)
{
    static const PanelCallback<SuperMarket> kCallbacks[] = {{"BuyItems", &SuperMarket::onBuyItems},
                                                            {"BuyGems", &SuperMarket::onBuyGems},
                                                            {"Exit", &SuperMarket::onExitShop},
                                                            {"ChangePage", &SuperMarket::onChangePage}};
    return findPanelCallback(this, kCallbacks, name);
}

void SuperMarket::setup()
{
    using namespace super_market;
    // 1-2. The balance, which also counts touches (it keeps its size when touched).
    auto* label = childNamed<engine::ui::TextBMFont>(this, "gems_label");
    if (label != nullptr && label != balanceLabel) {
        Tools::addTouchListener(label, [this] { onBalanceLabelTap(); }, false, 1.0f);
    }
    balanceLabel = label;
    showBalance();
    // 3. The pages, the tabs and the arrow.
    scrollView = childNamed<engine::ui::ScrollView>(this, "ScrollView_1");
    pageContainer = childNamed<engine::Node>(scrollView, "pageview");
    itemsTab = childNamed<engine::ui::Button>(this, "prop");
    gemsTab = childNamed<engine::ui::Button>(this, "gems");
    tabArrow = childNamed<engine::Sprite>(this, "jiantou");
    // 4. The view between the bar above and the balance below.
    if (scrollView != nullptr) {
        const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
        scrollView->setContentSize(engine::Size(kScrollWidth, visibleHeight - kScrollHeightMargin));
        scrollView->setBounceEnabled(true);
    }
    // 5. The start page.
    const bool gemsFirst = startPage == kStartOnGems;
    if (pageContainer != nullptr) pageContainer->setPosition(engine::Vec2(gemsFirst ? -kPageWidth : 0.0f, 0.0f));
    setTab(gemsFirst ? gemsTab : itemsTab, true);
    if (tabArrow != nullptr) {
        arrowUnderItems = tabArrow->getPosition();
        if (gemsFirst) tabArrow->setPosition(arrowUnderItems + engine::Vec2(kArrowStep, 0));
    }
}

void SuperMarket::showPage(int page)
{
    if (page != kItemPage && page != kGemPage) return;
    const bool gems = page == kGemPage;
    // Each slide goes to where its page stands, so a slide asked for while another runs (a second
    // refused purchase, a quick tab) never pushes the arrow away from the tabs.
    if (pageContainer != nullptr) {
        pageContainer->stopAllActions();
        pageContainer->runAction(engine::MoveTo::create(kSlideSeconds, engine::Vec2(gems ? -kPageWidth : 0.0f, 0.0f)));
    }
    super_market::setTab(itemsTab, !gems);
    super_market::setTab(gemsTab, gems);
    if (tabArrow != nullptr) {
        tabArrow->stopAllActions();
        tabArrow->runAction(engine::MoveTo::create(kSlideSeconds, arrowUnderItems + engine::Vec2(gems ? kArrowStep : 0.0f, 0)));
    }
}

void SuperMarket::buyItem(int tag)
{
    const Item* item = itemForTag(tag);
    if (item == nullptr) {
        engine::log("SuperMarket: no item is sold under tag %d", tag);
        return;
    }
    if (User::getInstance()->getCoins() < static_cast<std::uint32_t>(item->price)) {
        TipsTop::getInstance()->show(getLocalizedString("shop_buy_falied_1"));
        showPage(kGemPage);
        return;
    }
    const std::string itemId = item->id;
    buyItemWithGems(itemId, static_cast<std::uint32_t>(item->price), [this, itemId] { onItemBought(itemId); });
    showBalance();
}

void SuperMarket::onItemBought(const std::string& /*itemId*/)
{
    if (GameLayer* hud = GameLayer::getInstance()) hud->showBoosterStock();
    // The shop may stand over a level's start dialog (its purchase dialog was short of gems):
    // its items show the stock the pack added to.
    StartLevelDialog* start = StartLevelDialog::getInstance();
    if (auto* panel = start != nullptr ? dynamic_cast<LevelStartPanel*>(start->getPanel()) : nullptr) panel->showStock();
}

void SuperMarket::buyGemPack(int tag)
{
    purchaseProduct(gemPackForTag(tag));
    showBalance();
}

void SuperMarket::onBalanceLabelTap()
{
    if (++super_market::balanceTapCount < kBalanceTapsPerGift) return;
    super_market::balanceTapCount = 0;
    User* user = User::getInstance();
    user->addCoins(kBalanceGift);
    GameEvents::postCount(GameEvents::kOnCurrencyBalanceChanged, static_cast<int>(user->getCoins()));
}

void SuperMarket::showBalance()
{
    super_market::showBalanceText(balanceLabel, User::getInstance()->getCoins());
}

void SuperMarket::onBalanceChanged(engine::Ref* value)
{
    std::uint32_t balance = 0;
    if (GameEvents::readBalance(value, balance)) super_market::showBalanceText(balanceLabel, balance);
}

void SuperMarket::onEnter()
{
    engine::Layer::onEnter();
    engine::__NotificationCenter::getInstance()->addObserver(
        this, engine::callFuncOSelector(&SuperMarket::onBalanceChanged), GameEvents::kOnCurrencyBalanceChanged, nullptr);
}

void SuperMarket::onExit()
{
    engine::__NotificationCenter::getInstance()->removeObserver(this, GameEvents::kOnCurrencyBalanceChanged);
    engine::Layer::onExit();
}

void SuperMarket::onBuyItems(engine::Ref* sender, TouchType type)
{
    if (!isTouchEnd(type)) return;
    buyItem(super_market::tagOf(sender));
    playEffect("onclick");
}

void SuperMarket::onBuyGems(engine::Ref* sender, TouchType type)
{
    if (!isTouchEnd(type)) return;
    buyGemPack(super_market::tagOf(sender));
    playEffect("onclick");
}

void SuperMarket::onExitShop(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type)) return;
    if (SuperMarketDialog* dialog = SuperMarketDialog::getInstance()) dialog->hide();
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

void SuperMarket::onChangePage(engine::Ref* sender, TouchType type)
{
    if (!isTouchEnd(type)) return;
    playEffect("dialog_show");
    showPage(super_market::tagOf(sender));
}

}  // namespace game
