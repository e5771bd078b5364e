#pragma once

#include "2d/Layer.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The in-level head-up display ("GameLayer.csb"): moves or time, score, goals, boosters.
/// Built by the layout loader through `GameLayerReader`; its callbacks do nothing yet.
class GameLayer : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"ContinueOrStop"};

    /// A new panel, autoreleased; null on failure.
    static GameLayer* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `GameLayer` panels for the layout loader.
class GameLayerReader : public PanelReader<GameLayer, GameLayerReader> {};

}  // namespace game
