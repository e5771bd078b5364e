#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The pause dialog's panel ("pause.csb"): continue, restart or leave the level.
class PausePanel : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"ReStartGame", "GameContinue", "ExitGame"};

    /// A new panel, autoreleased; null on failure.
    static PausePanel* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// Entering clears the restart flag of the level.
    void onEnter() override;

    void onRestart(engine::Ref* sender, TouchType type);
    void onContinue(engine::Ref* sender, TouchType type);
    void onExitGame(engine::Ref* sender, TouchType type);

};

/// Creates `PausePanel` panels for the layout loader.
class PausePanelReader : public PanelReader<PausePanel, PausePanelReader> {};

}  // namespace game
