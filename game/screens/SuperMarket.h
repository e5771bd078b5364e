#pragma once

#include "2d/Layer.h"
#include "screens/LayoutPanel.h"

#include <cstdint>
#include <string>

namespace engine {
class Sprite;
namespace ui {
class Button;
class ScrollView;
class TextBMFont;
}  // namespace ui
}  // namespace engine

namespace game {

/// The shop ("SuperMarket.csb"): two pages that slide sideways inside "ScrollView_1". The item
/// page sells five booster packs for gems, the gem page five gem packs for real money. The tabs
/// "prop" (items, tag 0) and "gems" (tag 1) choose the page; the tab of the page on screen is
/// disabled and dimmed and the arrow "jiantou" stands under it. "gems_label" shows the balance.
///
/// Callback names: "BuyItems" (item buttons, tags 1 to 5), "BuyGems" (gem-pack buttons, tags 1
/// to 5), "ChangePage" (the tabs) and "Exit" (the close button).
class SuperMarket : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    static constexpr const char* kCallbackNames[] = {"BuyItems", "BuyGems", "Exit", "ChangePage"};
    /// `startPage` value that opens the gem page (any other opens the item page).
    static constexpr int kStartOnGems = 2;
    static constexpr int kItemPage = 0;
    static constexpr int kGemPage = 1;
    /// The gem page stands this far right of the item page; the arrow moves this far between tabs.
    static constexpr float kPageWidth = 640.0f;
    static constexpr float kArrowStep = 260.0f;
    static constexpr float kSlideSeconds = 0.3f;
    /// Taps on the balance that make one gift of gems, and the gift.
    static constexpr int kBalanceTapsPerGift = 5;
    static constexpr int kBalanceGift = 200;

    /// One item for sale: the id the purchase passes on and its price in gems.
    struct Item {
        const char* id;
        int price;
    };
    /// The item sold by the button of `tag` (1 to 5), or null for another tag.
    static const Item* itemForTag(int tag);
    /// The product id of the gem pack of `tag` ("coins_pack_1" to "coins_pack_5"); "" for another tag.
    static std::string gemPackForTag(int tag);

    /// A new panel, autoreleased; null on failure.
    static SuperMarket* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// Binds the layout's nodes, shows the balance and opens the start page.
    void setup();
    /// Slides to page 0 (items) or 1 (gems); any other page does nothing.
    void showPage(int page);
    /// Buys the item of `tag` with gems; with too few gems the banner says so and the gem page
    /// slides in, and nothing is charged or added.
    void buyItem(int tag);
    /// Hands the gem pack of `tag` to the store (which grants nothing here).
    void buyGemPack(int tag);
    /// After a purchase: a level on screen, or a level start dialog, shows its booster counts again.
    void onItemBought(const std::string& itemId);
    /// A touch on the balance: every fifth one adds a gift of gems.
    void onBalanceLabelTap();

    void onEnter() override;
    void onExit() override;

    int getStartPage() const { return startPage; }
    void setStartPage(int page) { startPage = page; }
    engine::Node* getPageContainer() const { return pageContainer; }
    engine::ui::Button* getItemsTab() const { return itemsTab; }
    engine::ui::Button* getGemsTab() const { return gemsTab; }
    engine::ui::ScrollView* getScrollView() const { return scrollView; }
    engine::Sprite* getTabArrow() const { return tabArrow; }
    engine::ui::TextBMFont* getBalanceLabel() const { return balanceLabel; }
    /// The taps counted towards the next gift (shared by every shop of the run).
    static int getBalanceTapCount();
    static void resetBalanceTapCount();

    void onBuyItems(engine::Ref* sender, TouchType type);
    void onBuyGems(engine::Ref* sender, TouchType type);
    void onExitShop(engine::Ref* sender, TouchType type);
    void onChangePage(engine::Ref* sender, TouchType type);

private:
    void showBalance();
    void onBalanceChanged(engine::Ref* value);

    int startPage = 0;
    engine::Node* pageContainer = nullptr;
    engine::ui::Button* itemsTab = nullptr;
    engine::ui::Button* gemsTab = nullptr;
    engine::ui::ScrollView* scrollView = nullptr;
    engine::Sprite* tabArrow = nullptr;
    engine::ui::TextBMFont* balanceLabel = nullptr;
    engine::Vec2 arrowUnderItems;  // the arrow's place under the item tab (its layout place)
};

/// Creates `SuperMarket` panels for the layout loader.
class SuperMarketReader : public PanelReader<SuperMarket, SuperMarketReader> {};

}  // namespace game
