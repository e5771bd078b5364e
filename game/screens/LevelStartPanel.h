#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The level start dialog's panel: close, or play the level.
/// Built by the layout loader through `LevelStartPanelReader`; its callbacks do nothing yet.
class LevelStartPanel : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"CloseGame", "PlayGame"};

    /// A new panel, autoreleased; null on failure.
    static LevelStartPanel* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `LevelStartPanel` panels for the layout loader.
class LevelStartPanelReader : public PanelReader<LevelStartPanel, LevelStartPanelReader> {};

}  // namespace game
