#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The win dialog's panel ("GameWinPanle.csb").
/// Built by the layout loader through `GameWinPanleReader`; its callbacks do nothing yet.
class GameWinPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Game_Next_Play", "Game_back", "onRate"};

    /// A new panel, autoreleased; null on failure.
    static GameWinPanle* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameWinPanle` panels for the layout loader.
class GameWinPanleReader : public PanelReader<GameWinPanle, GameWinPanleReader> {};

}  // namespace game
