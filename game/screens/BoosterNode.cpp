#include "screens/BoosterNode.h"

#include "2d/Sprite.h"
#include "pieces/ControllerBoosters.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/PlayerRecords.h"
#include "ui/Button.h"
#include "ui/TextBMFont.h"

#include <cstdlib>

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
    slotTag = getTag();
    chosenButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_1"));
    idleButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_2"));
    buyButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_3"));
    countLabel = dynamic_cast<engine::ui::TextBMFont*>(getChildByName("count"));
    lockSprite = dynamic_cast<engine::Sprite*>(getChildByName("lock"));
    boosterId = boosterIdForTag(slotTag);
    refresh();
}

int BoosterNode::ownedCount() const
{
    return boosterId.empty() ? 0 : getUserBoosterCount(std::atoi(boosterId.c_str()));
}

void BoosterNode::refresh()
{
    const int count = ownedCount();
    showInHand(false, count);
    if (buyButton != nullptr) buyButton->setVisible(count == 0);
    if (lockSprite != nullptr) lockSprite->setVisible(false);
    for (engine::ui::Button* button : {chosenButton, idleButton, buyButton}) {
        if (button != nullptr) button->setEnabled(true);
    }
}

void BoosterNode::showInHand(bool inHand, int owned)
{
    selected = inHand;
    if (countLabel != nullptr) countLabel->setString(std::to_string(inHand ? owned - 1 : owned));
    if (chosenButton != nullptr) chosenButton->setVisible(inHand);
    if (idleButton != nullptr) idleButton->setVisible(!inHand);
}

engine::studio::WidgetTouchCallback BoosterNode::findTouchCallback(const std::string& name)
{
    static const PanelCallback<BoosterNode> kCallbacks[] = {{"BuyProp", &BoosterNode::onBuyProp}};
    return findPanelCallback(this, kCallbacks, name);
}

void BoosterNode::onBuyProp(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type) || boosterId.empty()) return;
    GameLayer* hud = GameLayer::getInstance();
    if (buyButton != nullptr && buyButton->isVisible()) {
        GameInBuyBoosterPanleDialog::openFor(boosterId, [this] { refresh(); }, this);
    } else {
        if (hud == nullptr || !hud->canUseBooster()) return;
        const bool wasInHand = selected;
        showInHand(!wasInHand, ownedCount());
        if (!wasInHand) {
            const Booster* record = BoosterCatalog::getInstance()->getBoosterById(boosterId);
            hud->startBoosterMode(record != nullptr ? record->id : boosterId);
        } else if (ControllerBoosters* boosters = ControllerBoosters::getInstance();
                   boosters != nullptr && boosters->getCurrentBooster() != nullptr) {
            // Tapped again, the booster in hand is put back and booster mode ends.
            boosters->finish(false);
        }
    }
    if (hud != nullptr && hud->tutorialHasMask()) GameDisplayScene::postEvent(GameEvents::kUpdateMoves);
}

}  // namespace game
