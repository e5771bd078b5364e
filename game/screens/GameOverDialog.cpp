#include "screens/GameOverDialog.h"

#include "screens/GameOverPanle.h"
#include "screens/LevelGoals.h"
#include "shell/GGame.h"
#include "shell/SafeAudio.h"

#include <new>

namespace game {

namespace {
GameOverDialog* liveOverDialog = nullptr;
}

GameOverDialog* GameOverDialog::open(std::function<void()> onClosed)
{
    if (liveOverDialog != nullptr) return nullptr;
    auto* dialog = new (std::nothrow) GameOverDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        if (onClosed) onClosed();  // the level still ends without its dialog
        return nullptr;
    }
    dialog->autorelease();
    liveOverDialog = dialog;
    if (GGame::getInstance()->level != 0) GGame::getInstance()->replayLevel = false;
    fillGoalRows(dialog->getPanel(), *GGame::getInstance());
    dialog->setOnClosed(std::move(onClosed));
    dialog->show();
    return dialog;
}

GameOverDialog* GameOverDialog::getInstance() { return liveOverDialog; }

GameOverDialog::~GameOverDialog()
{
    if (liveOverDialog == this) liveOverDialog = nullptr;
}

void GameOverDialog::onShowStart()
{
    LevelEndDialog::onShowStart();
    playEffect("gameover");
}

}  // namespace game
