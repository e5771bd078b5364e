#pragma once

#include "scene/Node.h"
#include "screens/LayoutDialog.h"
#include "screens/LayoutPanel.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Sprite;
namespace ui {
class TextBMFont;
}  // namespace ui
}  // namespace engine

namespace game {

/// One offer of the purchase panel: the item, its picture (a sprite frame), the localization
/// keys of its title and description, and its price in gems.
struct BoosterOffer {
    const char* itemId;
    const char* picture;
    const char* titleKey;
    const char* descriptionKey;
    int price;
};

/// The in-level booster purchase panel ("GameInBuyBoosterPanle.csb"): the picture, title and
/// description of one booster (or of a refill of lives), its price in gems, the gem balance, and
/// buttons to buy one or to close. The balance label follows every change of the balance while
/// the panel is in the scene.
class GameInBuyBoosterPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static GameInBuyBoosterPanle* create();
    /// The offer of `itemId`, or null for an item the panel does not know.
    static const BoosterOffer* findOffer(const std::string& itemId);

    void onEnter() override;
    void onExit() override;

    /// Finds the named children and shows the gem balance.
    void bindChildren();
    /// Shows the offer of `itemId`; `onBought` runs after a booster (not lives) has been bought.
    /// An item without an offer keeps the layout's picture and texts and is priced from the
    /// booster catalogue (nothing can be bought when the catalogue has no such record).
    void setBooster(const std::string& itemId, std::function<void()> onBought);

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
    /// "Close": hides the dialog without buying.
    void onClose(engine::Ref* sender, TouchType type);
    /// "GetBooster": pays the price in gems. Too few gems leave the balance and the stock as
    /// they are, show the refusal tip and keep the dialog open. Once one is bought, the closing
    /// dialog sells no other.
    void onGetBooster(engine::Ref* sender, TouchType type);

    const std::string& getItemId() const { return itemId; }
    int getPrice() const { return price; }
    engine::Sprite* getPicture() const { return picture; }
    engine::ui::TextBMFont* getTitleLabel() const { return titleLabel; }
    engine::ui::TextBMFont* getDescriptionLabel() const { return descriptionLabel; }
    engine::ui::TextBMFont* getPriceLabel() const { return priceLabel; }
    engine::ui::TextBMFont* getBalanceLabel() const { return balanceLabel; }

private:
    void showBalance(std::uint32_t gems);
    void onBalanceChanged(engine::Ref* value);
    void finishPurchase(bool callOnBought);

    engine::Sprite* picture = nullptr;
    engine::ui::TextBMFont* titleLabel = nullptr;
    engine::ui::TextBMFont* descriptionLabel = nullptr;
    engine::ui::TextBMFont* priceLabel = nullptr;
    std::string itemId;
    engine::ui::TextBMFont* balanceLabel = nullptr;
    float balanceScale = 1.0f;  // the balance's scale in the layout
    int price = 0;
    /// Bought: the dialog closes in the next frame.
    bool sold = false;
    std::function<void()> onBought;
};

/// Creates `GameInBuyBoosterPanle` panels for the layout loader.
class GameInBuyBoosterPanleReader : public PanelReader<GameInBuyBoosterPanle, GameInBuyBoosterPanleReader> {};

/// The booster purchase dialog around `GameInBuyBoosterPanle`. The dialog made last is the
/// registered one until it is destroyed.
class GameInBuyBoosterPanleDialog : public LayoutDialog {
public:
    static constexpr const char* kLayoutFile = "GameInBuyBoosterPanle.csb";
    /// The panel's design size.
    static constexpr float kPanelWidth = 555.0f;
    static constexpr float kPanelHeight = 319.0f;

    /// A new dialog (autoreleased, not yet shown) that becomes the registered one; null when the
    /// layout gives no panel.
    static GameInBuyBoosterPanleDialog* create();
    /// The registered dialog, or null.
    static GameInBuyBoosterPanleDialog* getInstance();
    /// Fills the panel for `itemId` and shows the registered dialog.
    void showForBooster(const std::string& itemId, std::function<void()> onBought);
    /// Creates a dialog and shows it for `itemId`; `onBought` runs after a purchase while
    /// `holder` (retained until the dialog goes) still exists. False when no dialog could be made.
    static bool openFor(const std::string& itemId, std::function<void()> onBought, engine::Ref* holder);

    ~GameInBuyBoosterPanleDialog() override;

    GameInBuyBoosterPanle* getPanle() const { return panle; }

protected:
    void placePanel(engine::Node* layoutPanel, float scale) override;

private:
    GameInBuyBoosterPanleDialog() = default;

    GameInBuyBoosterPanle* panle = nullptr;
    engine::Ref* holder = nullptr;
};

}  // namespace game
