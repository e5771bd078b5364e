#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The quit confirmation panel of a paused level.
/// Built by the layout loader through `QuitSureReader`; its callbacks do nothing yet.
class QuitSure : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Continue", "Exit"};

    /// A new panel, autoreleased; null on failure.
    static QuitSure* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `QuitSure` panels for the layout loader.
class QuitSureReader : public PanelReader<QuitSure, QuitSureReader> {};

}  // namespace game
