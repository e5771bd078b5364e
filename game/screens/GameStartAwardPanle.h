#pragma once

#include "scene/Node.h"
#include "screens/LayoutPanel.h"

#include <string>

namespace game {

/// The start award panel ("GameStartAwardPanle.csb"): a gem award for the player. Both of its
/// buttons pay the award, stamp the day of the award in the player record and close the dialog
/// that shows the panel. It pays on every tap: the dialog is what goes away.
class GameStartAwardPanle : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close", "GetBooster"};

    /// A new panel, autoreleased; null on failure.
    static GameStartAwardPanle* create();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// "Close" and "GetBooster": pay the award, then close the enclosing dialog.
    void onCollect(engine::Ref* sender, TouchType type);

    /// Pays the award: plays "getgems", adds the award to the gem balance (never below 0),
    /// posts "onCurrencyBalanceChanged" with the new balance, stamps today's date as the bonus
    /// date and saves the player record.
    void collectAward();

    int getAward() const { return award; }
    /// The gems the panel pays; also shown in its "award_label" text when it has one.
    void setAward(int gems);

private:
    int award = 0;
};

/// Creates `GameStartAwardPanle` panels for the layout loader.
class GameStartAwardPanleReader : public PanelReader<GameStartAwardPanle, GameStartAwardPanleReader> {};

}  // namespace game
