#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// A booster choice of the level start panel (tags 0 to 14 of that panel).
/// Built by the layout loader through `PropNodeReader`; its callbacks do nothing yet.
class PropNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"BuyProp"};

    /// A new panel, autoreleased; null on failure.
    static PropNode* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `PropNode` panels for the layout loader.
class PropNodeReader : public PanelReader<PropNode, PropNodeReader> {};

}  // namespace game
