/*
 * Switches the shared faces of a booster item. bindItem must run first, as it looks up the
 * children and the booster id that the other methods read; a child that is missing or of another
 * type is null and gets skipped. The owned count decides whether the buy button shows, and that
 * button's visibility in turn decides whether a purchase is offered.
 */
#include "screens/BoosterItemNode.h"

#include "2d/Sprite.h"
#include "shell/PlayerRecords.h"
#include "ui/Button.h"
#include "ui/TextBMFont.h"

#include <cstdlib>

namespace game {

void BoosterItemNode::bindItem(std::string (*idForTag)(int tag))
{
    slotTag = getTag();
    chosenButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_1"));
    idleButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_2"));
    buyButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_3"));
    countLabel = dynamic_cast<engine::ui::TextBMFont*>(getChildByName("count"));
    lockSprite = dynamic_cast<engine::Sprite*>(getChildByName("lock"));
    boosterId = idForTag(slotTag);
}

int BoosterItemNode::ownedCount() const
{
    return boosterId.empty() ? 0 : getUserBoosterCount(std::atoi(boosterId.c_str()));
}

void BoosterItemNode::showOwnedCount()
{
    const int count = ownedCount();
    if (chosenButton != nullptr) chosenButton->setVisible(false);
    if (idleButton != nullptr) idleButton->setVisible(true);
    if (countLabel != nullptr) countLabel->setString(std::to_string(count));
    if (buyButton != nullptr) buyButton->setVisible(count == 0);
}

void BoosterItemNode::showChosen(bool chosen, int owned)
{
    selected = chosen;
    // Display only: with 3 owned, a chosen item shows 2 while the stock stays 3.
    if (countLabel != nullptr) countLabel->setString(std::to_string(chosen ? owned - 1 : owned));
    if (chosenButton != nullptr) chosenButton->setVisible(chosen);
    if (idleButton != nullptr) idleButton->setVisible(!chosen);
}

bool BoosterItemNode::offersPurchase() const { return buyButton != nullptr && buyButton->isVisible(); }

}  // namespace game
