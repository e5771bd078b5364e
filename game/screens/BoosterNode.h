#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// A booster button of the head-up display (tags 0 to 14 of that display).
/// Built by the layout loader through `BoosterNodeReader`; its callbacks do nothing yet.
class BoosterNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"BuyProp"};

    /// A new panel, autoreleased; null on failure.
    static BoosterNode* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `BoosterNode` panels for the layout loader.
class BoosterNodeReader : public PanelReader<BoosterNode, BoosterNodeReader> {};

}  // namespace game
