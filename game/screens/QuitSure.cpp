#include "screens/QuitSure.h"

#include "board/BoardScreens.h"
#include "board/BubbleMain.h"
#include "screens/LevelLayer.h"
#include "screens/PausePanelDialog.h"

namespace game {

QuitSure* QuitSure::create() { return engine::createAutoreleased<QuitSure>(); }

engine::studio::WidgetTouchCallback QuitSure::findTouchCallback(const std::string& name)
{
    static const PanelCallback<QuitSure> kCallbacks[] = {{"Continue", &QuitSure::onContinue},
                                                         {"Exit", &QuitSure::onExitGame}};
    return findPanelCallback(this, kCallbacks, name);
}

void QuitSure::onContinue(engine::Ref* /*sender*/, TouchType type)
{
    if (isTouchEnd(type)) PausePanelDialog::continueLevel();
}

void QuitSure::onExitGame(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type) || !PausePanelDialog::takeAnswer()) return;
    // Unlike the pause panel's exit, the level's restart flag is left as it is.
    if (PausePanelDialog* dialog = PausePanelDialog::getInstance()) dialog->hide();
    BoardScreens::get().finishTutorial();
    BoardScreens::get().markTutorialLevelEnd();  // the level's steps start again next time
    if (BubbleMain* board = BubbleMain::getInstance()) board->quitLevel();
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

}  // namespace game
