#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The question whether to leave a paused level: continue it, or leave it (quit code 4).
class QuitSure : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Continue", "Exit"};

    /// A new panel, autoreleased; null on failure.
    static QuitSure* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    void onContinue(engine::Ref* sender, TouchType type);
    void onExitGame(engine::Ref* sender, TouchType type);

};

/// Creates `QuitSure` panels for the layout loader.
class QuitSureReader : public PanelReader<QuitSure, QuitSureReader> {};

}  // namespace game
