#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace engine {
class Sprite;
namespace ui {
class Button;
class TextBMFont;
}  // namespace ui
}  // namespace engine

namespace game {

/// What the booster items of the level start panel and of the head-up display share: a chosen
/// and an idle face, a buy button shown while none is owned, the owned count and a lock, all
/// direct children of the item ("btn_1", "btn_2", "btn_3", "count", "lock"). The owned count is
/// read from the player record each time; an item never changes the stock.
class BoosterItemNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    bool isSelected() const { return selected; }
    const std::string& getBoosterId() const { return boosterId; }
    engine::ui::Button* getBuyButton() const { return buyButton; }
    engine::ui::TextBMFont* getCountLabel() const { return countLabel; }

protected:
    /// Reads the tag and finds the shared children; the booster id is `idForTag` of the tag.
    void bindItem(std::string (*idForTag)(int tag));
    /// The player's count of the booster (0 for an item without a booster).
    int ownedCount() const;
    /// The idle face and the owned count; the buy button while none is owned.
    void showOwnedCount();
    /// Chosen (or in hand): the chosen face and one fewer; otherwise the idle face and the count.
    void showChosen(bool chosen, int owned);
    /// Whether the item's buy button is shown.
    bool offersPurchase() const;

    engine::ui::Button* chosenButton = nullptr;
    engine::ui::Button* idleButton = nullptr;
    engine::ui::Button* buyButton = nullptr;
    engine::ui::TextBMFont* countLabel = nullptr;
    engine::Sprite* lockSprite = nullptr;
    int slotTag = 0;
    bool selected = false;
    std::string boosterId;
};

}  // namespace game
