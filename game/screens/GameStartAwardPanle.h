#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The start award panel.
/// Built by the layout loader through `GameStartAwardPanleReader`; its callbacks do nothing yet.
class GameStartAwardPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static GameStartAwardPanle* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameStartAwardPanle` panels for the layout loader.
class GameStartAwardPanleReader : public PanelReader<GameStartAwardPanle, GameStartAwardPanleReader> {};

}  // namespace game
