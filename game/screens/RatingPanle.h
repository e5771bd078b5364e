#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The rating dialog's panel ("RatingPanle.csb").
/// Built by the layout loader through `RatingPanleReader`; its callbacks do nothing yet.
class RatingPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static RatingPanle* create();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

/// Creates `RatingPanle` panels for the layout loader.
class RatingPanleReader : public PanelReader<RatingPanle, RatingPanleReader> {};

}  // namespace game
