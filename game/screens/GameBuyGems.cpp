/*
 * Maps the panel's two widget names to handlers; closing goes through the open dialog's hide, and
 * buying has no effect.
 */
#include "screens/GameBuyGems.h"

#include "screens/GameBuyGemsDialog.h"

namespace game {

GameBuyGems* GameBuyGems::create() { return engine::createAutoreleased<GameBuyGems>(); }

engine::studio::WidgetTouchCallback GameBuyGems::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameBuyGems> kCallbacks[] = {{"Close", &GameBuyGems::onClose},
                                                            {"BuyGems", &GameBuyGems::onBuyGems}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameBuyGems::onClose(engine::Ref* /*sender*/, TouchType type)
{
    // Earlier touch phases are ignored, so the dialog stays while the finger is down.
    if (!isTouchEnd(type)) return;
    if (GameBuyGemsDialog* dialog = GameBuyGemsDialog::getInstance()) dialog->hide();
}

// Kept as a handler so that the name "BuyGems" still resolves in the table.
void GameBuyGems::onBuyGems(engine::Ref* /*sender*/, TouchType /*type*/) {}

}  // namespace game
