/*
 * Runs one booster item of the level start panel: it derives the booster from the node's tag,
 * locks the item when the level cannot use it, and handles taps. setup must run first, since it
 * binds the children and the id that the other methods read. A tap then either opens the purchase
 * dialog or toggles the booster in the start dialog and redraws the item to match.
 */
#include "screens/PropNode.h"

#include "2d/Sprite.h"
#include "board/BubbleField.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/StartLevelDialog.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/SafeAudio.h"
#include "ui/Button.h"

#include <cstdlib>

namespace game {

namespace {
namespace prop_node {
constexpr const char* kMovesBoosterId = "51";
}  // namespace prop_node
}  // namespace

PropNode* PropNode::create() { return engine::createAutoreleased<PropNode>(); }

std::string PropNode::boosterIdForTag(int tag)
{
    switch (tag) {
    case 1: return "50";
    case 2: return "5";
    case 3: return "51";
    default: return std::string();
    }
}

void PropNode::setup()
{
    bindItem(&PropNode::boosterIdForTag);
    checkMark = dynamic_cast<engine::Sprite*>(getChildByName("right"));
    // Comes last because the lock is worked out from the booster id and drawn on the children
    // bound above.
    refresh();
}

void PropNode::refresh()
{
    showOwnedCount();
    const Booster* record = BoosterCatalog::getInstance()->getBoosterById(boosterId);
    const GGame* level = GGame::getInstance();
    // Three More Moves adds nothing to a level played against the clock, and a taught level may
    // leave a start booster off its board: chosen there, Play would spend it for nothing.
    const bool useless = (boosterId == prop_node::kMovesBoosterId && level->type == GGame::kTypeTime) ||
                         !BubbleField::takesStartBooster(level->level, std::atoi(boosterId.c_str()));
    // A booster with a need of 7 is locked on level 6 and free on level 7; one without a catalog
    // record has no level limit, but can still be locked as useless.
    const bool locked = (record != nullptr && level->level < record->need) || useless;
    if (lockSprite != nullptr) lockSprite->setVisible(locked);
    for (engine::ui::Button* button : {chosenButton, idleButton, buyButton}) {
        if (button != nullptr) button->setEnabled(!locked);
    }
    if (checkMark != nullptr) checkMark->setVisible(false);
}

void PropNode::showStock()
{
    // Read before refresh, which hides the check mark, so that the choice can be drawn again
    // afterwards.
    const bool chosen = selected;
    refresh();
    if (chosen) showChoice(true);
}

void PropNode::showChoice(bool chosen)
{
    showChosen(chosen, ownedCount());
    if (checkMark != nullptr) checkMark->setVisible(chosen);
}

engine::studio::WidgetTouchCallback PropNode::findTouchCallback(const std::string& name)
{
    static const PanelCallback<PropNode> kCallbacks[] = {{"BuyProp", &PropNode::onBuyProp}};
    return findPanelCallback(this, kCallbacks, name);
}

void PropNode::onBuyProp(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("choosebooster");
        return;
    }
    if (!isTouchEnd(type) || boosterId.empty()) return;
    // A tutorial step on show moves on: the player has done what it asked.
    if (Tutorial* tutorial = Tutorial::getInstance(); tutorial != nullptr && tutorial->hasMask()) {
        tutorial->onStepEvent(nullptr);
    }
    if (offersPurchase()) {
        GameInBuyBoosterPanleDialog::openFor(boosterId, [this] { refresh(); }, this);
        return;
    }
    StartLevelDialog* dialog = StartLevelDialog::getInstance();
    if (dialog == nullptr) return;
    dialog->toggleBooster(boosterId);
    // Reached only after the start dialog was told of the toggle; without that dialog the tap
    // returns earlier and the item keeps its face.
    showChoice(!selected);
}

}  // namespace game
