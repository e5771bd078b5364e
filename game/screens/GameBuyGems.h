#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The gem purchase panel.
/// Built by the layout loader through `GameBuyGemsReader`; its callbacks do nothing yet.
class GameBuyGems : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "BuyGems"};

    /// A new panel, autoreleased; null on failure.
    static GameBuyGems* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameBuyGems` panels for the layout loader.
class GameBuyGemsReader : public PanelReader<GameBuyGems, GameBuyGemsReader> {};

}  // namespace game
