#include "screens/PropNode.h"

#include "2d/Sprite.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "ui/Button.h"
#include "ui/TextBMFont.h"

#include <cstdlib>

namespace game {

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
    slotTag = getTag();
    chosenButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_1"));
    idleButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_2"));
    buyButton = dynamic_cast<engine::ui::Button*>(getChildByName("btn_3"));
    checkMark = dynamic_cast<engine::Sprite*>(getChildByName("right"));
    countLabel = dynamic_cast<engine::ui::TextBMFont*>(getChildByName("count"));
    lockSprite = dynamic_cast<engine::Sprite*>(getChildByName("lock"));
    boosterId = boosterIdForTag(slotTag);
    refresh();
}

void PropNode::refresh()
{
    const int count = boosterId.empty() ? 0 : getUserBoosterCount(std::atoi(boosterId.c_str()));
    if (chosenButton != nullptr) chosenButton->setVisible(false);
    if (idleButton != nullptr) idleButton->setVisible(true);
    if (countLabel != nullptr) countLabel->setString(std::to_string(count));
    if (buyButton != nullptr) buyButton->setVisible(count == 0);
    const Booster* record = BoosterCatalog::getInstance()->getBoosterById(boosterId);
    const bool locked = record != nullptr && GGame::getInstance()->level < record->need;
    if (lockSprite != nullptr) lockSprite->setVisible(locked);
    for (engine::ui::Button* button : {chosenButton, idleButton, buyButton}) {
        if (button != nullptr) button->setEnabled(!locked);
    }
    if (checkMark != nullptr) checkMark->setVisible(false);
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
    if (buyButton != nullptr && buyButton->isVisible()) {
        GameInBuyBoosterPanleDialog::openFor(boosterId, [this] { refresh(); }, this);
        return;
    }
    StartLevelDialog* dialog = StartLevelDialog::getInstance();
    if (dialog == nullptr) return;
    dialog->toggleBooster(boosterId);
    const int count = getUserBoosterCount(std::atoi(boosterId.c_str()));
    selected = !selected;
    if (countLabel != nullptr) countLabel->setString(std::to_string(selected ? count - 1 : count));
    if (checkMark != nullptr) checkMark->setVisible(selected);
    if (chosenButton != nullptr) chosenButton->setVisible(selected);
    if (idleButton != nullptr) idleButton->setVisible(!selected);
}

}  // namespace game
