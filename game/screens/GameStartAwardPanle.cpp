/*
 * Shows a gem award and pays it when either button is released. setAward stores the amount that
 * collectAward later adds to the player's balance; until it is called the award is 0, and a tap
 * still stamps the date and saves.
 */
#include "screens/GameStartAwardPanle.h"

#include "screens/Dialog.h"
#include "shell/GameEvents.h"
#include "shell/SafeAudio.h"
#include "shell/Tools.h"
#include "shell/User.h"
#include "ui/Text.h"

namespace game {

GameStartAwardPanle* GameStartAwardPanle::create() { return engine::createAutoreleased<GameStartAwardPanle>(); }

engine::studio::WidgetTouchCallback GameStartAwardPanle::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameStartAwardPanle> kCallbacks[] = {{"Close", &GameStartAwardPanle::onCollect},
                                                                    {"GetBooster", &GameStartAwardPanle::onCollect}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameStartAwardPanle::setAward(int gems)
{
    award = gems;
    if (auto* label = dynamic_cast<engine::ui::Text*>(getChildByName("award_label"))) label->setString(std::to_string(gems));
}

// Pays first, then climbs the parents to the nearest Dialog and hides only that one. With no
// Dialog above the panel the award is still paid.
void GameStartAwardPanle::onCollect(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type)) return;
    collectAward();
    for (engine::Node* node = getParent(); node != nullptr; node = node->getParent()) {
        if (auto* dialog = dynamic_cast<Dialog*>(node)) {
            dialog->hide();
            break;
        }
    }
}

void GameStartAwardPanle::collectAward()
{
    playEffect("getgems");
    User* user = User::getInstance();
    // A negative award takes the balance to 0 at most, a large one stops at the top.
    user->addCoins(award);
    // Reads the balance back because addCoins limits it: 30 gems with an award of -50 post 0, not
    // -20.
    GameEvents::postCount(GameEvents::kOnCurrencyBalanceChanged, static_cast<int>(user->getCoins()));
    user->bonusGotDate = Tools::getDateString();
    // Saved last, so the record holds both the new balance and the date.
    user->save();
}

}  // namespace game
