#pragma once

#include "screens/BoosterItemNode.h"

#include <string>

namespace game {

/// A booster button of the head-up display (tags 1 to 5 stand for the boosters "1", "7", "8",
/// "17" and "27"). It shows the owned count; a tap takes the booster in hand (the count then
/// shows one fewer) or, with none owned, opens the booster purchase dialog.
class BoosterNode : public BoosterItemNode {
public:
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"BuyProp"};

    /// A new panel, autoreleased; null on failure.
    static BoosterNode* create();

    /// The booster id of a tag ("" for a tag without one).
    static std::string boosterIdForTag(int tag);

    /// Reads the tag, finds the named children and the booster id, then `refresh`.
    void setup();
    /// Shows the owned count, the buy button when none is owned, and leaves the in-hand look.
    void refresh();
    /// The in-hand look: the chosen face and one fewer than owned.
    void showInHand();

    /// A callable for each of its names; empty for any other name.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
    /// "BuyProp", on touch end: opens the purchase dialog when none is owned; otherwise takes the
    /// booster in hand, or puts the booster in hand back (not while it is being applied: the
    /// tap then keeps its in-hand look). Ignored while the board does not
    /// accept a booster; takes nothing (and keeps its look) while another booster is in hand.
    void onBuyProp(engine::Ref* sender, TouchType type);
};

/// Creates `BoosterNode` panels for the layout loader.
class BoosterNodeReader : public PanelReader<BoosterNode, BoosterNodeReader> {};

}  // namespace game
