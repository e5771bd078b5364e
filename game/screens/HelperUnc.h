#pragma once

#include "2d/Layer.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The guide character's panel ("Helper.csb").
/// Built by the layout loader through `HelperUncReader`; its callbacks do nothing yet.
class HelperUnc : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close"};

    /// A new panel, autoreleased; null on failure.
    static HelperUnc* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `HelperUnc` panels for the layout loader.
class HelperUncReader : public PanelReader<HelperUnc, HelperUncReader> {};

}  // namespace game
