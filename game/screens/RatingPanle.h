#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The rating dialog's panel ("RatingPanle.csb"): a friendly question, the rate button and the
/// close button.
class RatingPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static RatingPanle* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "Close": closes the rating dialog.
    void onClose(engine::Ref* sender, TouchType type);
    /// "GetBooster": remembers that the player went to rate, opens the store's rating page and
    /// closes the dialog.
    void onRate(engine::Ref* sender, TouchType type);
};

/// Creates `RatingPanle` panels for the layout loader.
class RatingPanleReader : public PanelReader<RatingPanle, RatingPanleReader> {};

}  // namespace game
