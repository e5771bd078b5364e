#include "screens/BoosterNode.h"

#include "2d/Sprite.h"
#include "pieces/ControllerBoosters.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "ui/Button.h"

namespace game {

BoosterNode* BoosterNode::create() { return engine::createAutoreleased<BoosterNode>(); }

std::string BoosterNode::boosterIdForTag(int tag)
{
    switch (tag) {
    case 1: return "1";
    case 2: return "7";
    case 3: return "8";
    case 4: return "17";
    case 5: return "27";
    default: return std::string();
    }
}

void BoosterNode::setup()
{
    bindItem(&BoosterNode::boosterIdForTag);
    refresh();
}

void BoosterNode::refresh()
{
    showOwnedCount();
    selected = false;
    if (lockSprite != nullptr) lockSprite->setVisible(false);
    for (engine::ui::Button* button : {chosenButton, idleButton, buyButton}) {
        if (button != nullptr) button->setEnabled(true);
    }
}

void BoosterNode::showInHand() { showChosen(true, ownedCount()); }

engine::studio::WidgetTouchCallback BoosterNode::findTouchCallback(const std::string& name)
{
    static const PanelCallback<BoosterNode> kCallbacks[] = {{"BuyProp", &BoosterNode::onBuyProp}};
    return findPanelCallback(this, kCallbacks, name);
}

void BoosterNode::onBuyProp(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type) || boosterId.empty()) return;
    GameLayer* hud = GameLayer::getInstance();
    // Between two taught moves the button waits as the board does: the next step's mask comes
    // over every dialog and would leave a purchase dialog opened now out of reach.
    if (hud != nullptr && hud->isTutorialActive()) return;
    if (offersPurchase()) {
        GameInBuyBoosterPanleDialog::openFor(boosterId, [this] { refresh(); }, this);
    } else {
        if (hud == nullptr || !hud->canUseBooster()) return;
        const bool wasInHand = selected;
        showChosen(!wasInHand, ownedCount());
        if (!wasInHand) {
            const Booster* record = BoosterCatalog::getInstance()->getBoosterById(boosterId);
            hud->startBoosterMode(record != nullptr ? record->id : boosterId);
            // Another booster already in hand stays there: this one was not taken.
            const ControllerBoosters* boosters = ControllerBoosters::getInstance();
            if (boosters == nullptr || record == nullptr || boosters->getCurrentBooster() != record) {
                showChosen(false, ownedCount());
            }
        } else if (ControllerBoosters* boosters = ControllerBoosters::getInstance();
                   boosters != nullptr && boosters->getCurrentBooster() != nullptr) {
            // Tapped again, the booster in hand is put back and booster mode ends; not once it
            // is being applied (the swap booster's balls changing places): that use is paid.
            const int phase = GameLayer::getBoosterPhase();
            if (phase == GameLayer::kApplying || phase == GameLayer::kApplyingSecond) {
                showChosen(true, ownedCount());
            } else {
                boosters->finish(false);
            }
        }
    }
    if (hud != nullptr && hud->tutorialHasMask()) GameDisplayScene::postEvent(GameEvents::kUpdateMoves);
}

}  // namespace game
