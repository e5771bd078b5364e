#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The continue offer's panel ("GameOverContinue.csb"): what the player can buy to go on with a
/// lost level, its price, and the buy and close buttons.
class GameOverContinue : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "BuyContinue"};

    /// A new panel, autoreleased; null on failure.
    static GameOverContinue* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "Close": the offer is declined.
    void onClose(engine::Ref* sender, TouchType type);
    /// "BuyContinue": buys the offer; the head-up display leaves its final phase either way.
    void onBuyContinue(engine::Ref* sender, TouchType type);
};

/// Creates `GameOverContinue` panels for the layout loader.
class GameOverContinueReader : public PanelReader<GameOverContinue, GameOverContinueReader> {};

}  // namespace game
