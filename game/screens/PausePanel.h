#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The pause dialog's panel ("pause.csb"): restart, go on, or leave the level.
/// Built by the layout loader through `PausePanelReader`; its callbacks do nothing yet.
class PausePanel : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"ReStartGame", "GameContinue", "ExitGame"};

    /// A new panel, autoreleased; null on failure.
    static PausePanel* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `PausePanel` panels for the layout loader.
class PausePanelReader : public PanelReader<PausePanel, PausePanelReader> {};

}  // namespace game
