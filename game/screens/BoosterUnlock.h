#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The booster-unlocked panel.
/// Built by the layout loader through `BoosterUnlockReader`; its callbacks do nothing yet.
class BoosterUnlock : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"OK"};

    /// A new panel, autoreleased; null on failure.
    static BoosterUnlock* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `BoosterUnlock` panels for the layout loader.
class BoosterUnlockReader : public PanelReader<BoosterUnlock, BoosterUnlockReader> {};

}  // namespace game
