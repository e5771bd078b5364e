#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The lose dialog's panel ("GameOverPanle.csb"): the goal rows and the buttons of the map,
/// a replay and the rating page.
class GameOverPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Game_back", "Game_Replay", "onRate"};

    /// A new panel, autoreleased; null on failure.
    static GameOverPanle* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    void onBack(engine::Ref* sender, TouchType type);
    void onReplay(engine::Ref* sender, TouchType type);
    void onRate(engine::Ref* sender, TouchType type);

};

/// Creates `GameOverPanle` panels for the layout loader.
class GameOverPanleReader : public PanelReader<GameOverPanle, GameOverPanleReader> {};

}  // namespace game
