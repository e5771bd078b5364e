#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The panel of the booster-unlocked dialog: "OK" closes the open dialog.
class BoosterUnlock : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"OK"};

    /// A new panel, autoreleased; null on failure.
    static BoosterUnlock* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "OK": closes the booster-unlocked dialog when one is open.
    void onOk(engine::Ref* sender, TouchType type);
};

/// Creates `BoosterUnlock` panels for the layout loader.
class BoosterUnlockReader : public PanelReader<BoosterUnlock, BoosterUnlockReader> {};

}  // namespace game
