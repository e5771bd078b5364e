#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The lose dialog's panel ("GameOverPanle.csb").
/// Built by the layout loader through `GameOverPanleReader`; its callbacks do nothing yet.
class GameOverPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Game_back", "Game_Replay", "onRate"};

    /// A new panel, autoreleased; null on failure.
    static GameOverPanle* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameOverPanle` panels for the layout loader.
class GameOverPanleReader : public PanelReader<GameOverPanle, GameOverPanleReader> {};

}  // namespace game
