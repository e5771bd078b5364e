#pragma once

#include "screens/BoosterItemNode.h"

#include <string>

namespace game {

/// A booster to take into the next level, in the level start panel (tags 1 to 3 stand for the
/// boosters "50", "5" and "51"). It shows the owned count and, while chosen, a check mark and
/// one fewer; a booster the level is too early for is locked, and so is "51" (three more moves)
/// on a level played against the clock and a booster the level does not put on its board.
/// Without any owned, the item's buttons offer to buy it instead.
class PropNode : public BoosterItemNode {
public:
    static constexpr const char* kCallbackNames[] = {"BuyProp"};

    static PropNode* create();

    /// Reads the tag, finds the named children and the booster id, then `refresh`.
    void setup();
    /// Brings the node up to date with the owned count and the lock.
    void refresh();
    /// As `refresh` after the stock changed elsewhere (a pack bought in the shop), keeping the
    /// choice: a chosen booster still shows its check mark and one fewer than owned.
    void showStock();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
    /// "BuyProp": began plays the choice sound; ended chooses or unchooses the booster.
    void onBuyProp(engine::Ref* sender, TouchType type);

    /// The booster id of the node's tag ("" for a tag without one).
    static std::string boosterIdForTag(int tag);

private:
    /// The chosen or idle face with its count, and the check mark of a chosen booster.
    void showChoice(bool chosen);
    engine::Sprite* checkMark = nullptr;
};

/// Creates `PropNode` panels for the layout loader.
class PropNodeReader : public PanelReader<PropNode, PropNodeReader> {};

}  // namespace game
