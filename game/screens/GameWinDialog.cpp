/*
 * Opens the win dialog and tracks the live one in a file-wide pointer, which the panel's button
 * handlers reach through getInstance. The pointer is set before the panel is filled and shown, and
 * only the destructor clears it, so a hidden dialog still blocks a new one until it is destroyed.
 */
#include "screens/GameWinDialog.h"

#include "screens/GameWinPanle.h"

#include <new>

namespace game {

namespace {
GameWinDialog* liveWinDialog = nullptr;
}

GameWinDialog* GameWinDialog::open(std::function<void()> onClosed)
{
    if (liveWinDialog != nullptr) return nullptr;
    auto* dialog = new (std::nothrow) GameWinDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        if (onClosed) onClosed();  // the level still ends without its dialog
        return nullptr;
    }
    dialog->autorelease();
    liveWinDialog = dialog;
    if (auto* panel = dynamic_cast<GameWinPanle*>(dialog->getPanel())) panel->setup();
    dialog->setOnClosed(std::move(onClosed));
    dialog->show();
    return dialog;
}

GameWinDialog* GameWinDialog::getInstance() { return liveWinDialog; }

GameWinDialog::~GameWinDialog()
{
    if (liveWinDialog == this) liveWinDialog = nullptr;
}

}  // namespace game
