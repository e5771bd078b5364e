#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The level start dialog's panel ("LeverStartLayer.csb"): the level number, the goal rows,
/// the booster items (`PropNode`, tags 0 to 14), play and close.
class LevelStartPanel : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"CloseGame", "PlayGame"};
    static constexpr int kLastItemTag = 14;

    /// A new panel, autoreleased; null on failure.
    static LevelStartPanel* create();

    /// Sets up the booster items of the panel.
    void setup();
    /// Shows the owned counts again on the booster items, keeping what is chosen.
    void showStock();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "CloseGame": ended closes the live start dialog.
    void onClose(engine::Ref* sender, TouchType type);
    /// "PlayGame": the button grows while pressed; ended takes a life through the top bar,
    /// which starts the level. Without a life left, the dialog stays and says so.
    void onPlay(engine::Ref* sender, TouchType type);
};

/// Creates `LevelStartPanel` panels for the layout loader.
class LevelStartPanelReader : public PanelReader<LevelStartPanel, LevelStartPanelReader> {};

}  // namespace game
