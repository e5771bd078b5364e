#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The in-level booster purchase panel ("GameInBuyBoosterPanle.csb").
/// Built by the layout loader through `GameInBuyBoosterPanleReader`; its callbacks do nothing yet.
class GameInBuyBoosterPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static GameInBuyBoosterPanle* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameInBuyBoosterPanle` panels for the layout loader.
class GameInBuyBoosterPanleReader : public PanelReader<GameInBuyBoosterPanle, GameInBuyBoosterPanleReader> {};

}  // namespace game
