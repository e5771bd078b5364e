/*
 * Hands the two buttons of the continue offer's panel to the dialog that is open, each handler
 * being found by its callback name.
 */
#include "screens/GameOverContinue.h"

#include "board/BoardScreens.h"
#include "screens/GameOverContinueDialog.h"

namespace game {

GameOverContinue* GameOverContinue::create() { return engine::createAutoreleased<GameOverContinue>(); }

engine::studio::WidgetTouchCallback GameOverContinue::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameOverContinue> kCallbacks[] = {{"Close", &GameOverContinue::onClose},
                                                                 {"BuyContinue", &GameOverContinue::onBuyContinue}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameOverContinue::onClose(engine::Ref* /*sender*/, TouchType type)
{
    // Other touch phases are ignored, so one tap gives one answer.
    if (!isTouchEnd(type)) return;
    if (GameOverContinueDialog* dialog = GameOverContinueDialog::getInstance()) dialog->close();
}

void GameOverContinue::onBuyContinue(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type)) return;
    if (GameOverContinueDialog* dialog = GameOverContinueDialog::getInstance()) dialog->buyContinue();
    // The result of buyContinue() is not asked for, so this also runs after a purchase that was
    // not paid.
    BoardScreens::get().setFinalPhase(false);
}

}  // namespace game
