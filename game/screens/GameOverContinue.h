#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The continue offer of a lost level.
/// Built by the layout loader through `GameOverContinueReader`; its callbacks do nothing yet.
class GameOverContinue : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "BuyContinue"};

    /// A new panel, autoreleased; null on failure.
    static GameOverContinue* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameOverContinue` panels for the layout loader.
class GameOverContinueReader : public PanelReader<GameOverContinue, GameOverContinueReader> {};

}  // namespace game
