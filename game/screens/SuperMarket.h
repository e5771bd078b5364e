#pragma once

#include "2d/Layer.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The shop ("SuperMarket.csb"): items and gems.
/// Built by the layout loader through `SuperMarketReader`; its callbacks do nothing yet.
class SuperMarket : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"BuyItems", "BuyGems", "Exit", "ChangePage"};

    /// A new panel, autoreleased; null on failure.
    static SuperMarket* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `SuperMarket` panels for the layout loader.
class SuperMarketReader : public PanelReader<SuperMarket, SuperMarketReader> {};

}  // namespace game
