#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The start hint panel ("GameStartHintPanle.csb"): shows what its layout holds and binds no
/// callback, so a button inside it stays without a touch listener.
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
