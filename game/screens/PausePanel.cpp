/*
 * Connects the pause panel's three named buttons to PausePanelDialog, which carries out the
 * actions. Each handler acts only at the end of a touch. Restart and exit share leaveLevel and
 * differ only in its flag.
 */
#include "screens/PausePanel.h"

#include "screens/PausePanelDialog.h"
#include "shell/GGame.h"

namespace game {

PausePanel* PausePanel::create() { return engine::createAutoreleased<PausePanel>(); }

void PausePanel::onEnter()
{
    engine::Node::onEnter();
    // Cleared on every entry, so a value left from earlier is gone before one of the buttons can
    // be used.
    GGame::getInstance()->replayLevel = false;
}

engine::studio::WidgetTouchCallback PausePanel::findTouchCallback(const std::string& name)
{
    static const PanelCallback<PausePanel> kCallbacks[] = {{"ReStartGame", &PausePanel::onRestart},
                                                           {"GameContinue", &PausePanel::onContinue},
                                                           {"ExitGame", &PausePanel::onExitGame}};
    return findPanelCallback(this, kCallbacks, name);
}

void PausePanel::onRestart(engine::Ref* /*sender*/, TouchType type)
{
    if (isTouchEnd(type)) PausePanelDialog::leaveLevel(true);
}

void PausePanel::onContinue(engine::Ref* /*sender*/, TouchType type)
{
    if (isTouchEnd(type)) PausePanelDialog::continueLevel();
}

void PausePanel::onExitGame(engine::Ref* /*sender*/, TouchType type)
{
    if (isTouchEnd(type)) PausePanelDialog::leaveLevel(false);
}

}  // namespace game
