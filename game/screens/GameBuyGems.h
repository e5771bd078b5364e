#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The panel of the gem purchase dialog: "Close" closes the open dialog; "BuyGems" does
/// nothing (gems are bought in the shop).
class GameBuyGems : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "BuyGems"};

    /// A new panel, autoreleased; null on failure.
    static GameBuyGems* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "Close": closes the gem purchase dialog when one is open.
    void onClose(engine::Ref* sender, TouchType type);
    /// "BuyGems": sells nothing.
    void onBuyGems(engine::Ref* sender, TouchType type);
};

/// Creates `GameBuyGems` panels for the layout loader.
class GameBuyGemsReader : public PanelReader<GameBuyGems, GameBuyGemsReader> {};

}  // namespace game
