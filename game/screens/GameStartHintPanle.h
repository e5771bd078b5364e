#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The start hint panel; it has no callbacks.
/// Built by the layout loader through `GameStartHintPanleReader`; its callbacks do nothing yet.
class GameStartHintPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// A new panel, autoreleased; null on failure.
    static GameStartHintPanle* create();

    /// Always an empty callable: the panel handles no callback.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameStartHintPanle` panels for the layout loader.
class GameStartHintPanleReader : public PanelReader<GameStartHintPanle, GameStartHintPanleReader> {};

}  // namespace game
