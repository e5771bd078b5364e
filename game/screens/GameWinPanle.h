#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The win dialog's panel ("GameWinPanle.csb"): the score, the best score, up to three stars
/// and the buttons of the next level, the map and the rating page.
class GameWinPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Game_Next_Play", "Game_back", "onRate"};

    /// A new panel, autoreleased; null on failure.
    static GameWinPanle* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// Fills the panel for the level just played (nothing for level 0).
    void setup();

    void onNext(engine::Ref* sender, TouchType type);
    void onBack(engine::Ref* sender, TouchType type);
    void onRate(engine::Ref* sender, TouchType type);

};

/// Creates `GameWinPanle` panels for the layout loader.
class GameWinPanleReader : public PanelReader<GameWinPanle, GameWinPanleReader> {};

}  // namespace game
