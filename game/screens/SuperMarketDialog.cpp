/*
 * Builds the shop dialog and gives the economy code its way into it. `openShop` creates the
 * dialog, hands the panel its start page and shows it; `onShowStart` then sets the panel up and
 * reveals it. A file-level pointer, set on construction and cleared on destruction, holds the
 * current dialog and keeps a second from opening.
 */
#include "screens/SuperMarketDialog.h"

#include "board/BoardScreens.h"
#include "scene/Director.h"
#include "screens/LayoutPanel.h"
#include "screens/SuperMarket.h"
#include "screens/TipsTop.h"
#include "shell/Economy.h"
#include "ui/Helper.h"

#include <new>

namespace game {

namespace {
SuperMarketDialog* liveShop = nullptr;
}  // namespace

SuperMarketDialog::SuperMarketDialog() { liveShop = this; }

SuperMarketDialog::~SuperMarketDialog()
{
    // The test keeps a dialog that dies late from clearing the entry of a newer one.
    if (liveShop == this) liveShop = nullptr;
}

SuperMarketDialog* SuperMarketDialog::create()
{
    auto* dialog = new (std::nothrow) SuperMarketDialog();
    if (dialog != nullptr && dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    // The destructor also clears `liveShop`, so a failed build does not block the next `openShop`.
    delete dialog;
    return nullptr;
}

SuperMarketDialog* SuperMarketDialog::getInstance() { return liveShop; }

bool SuperMarketDialog::init()
{
    if (!Dialog::init()) return false;
    swallowTouches();
    panel = loadPanelLayout<SuperMarket>(kLayoutFile);
    if (panel == nullptr) return false;
    const engine::Director* director = engine::Director::getInstance();
    panel->setContentSize(director->getVisibleSize());
    panel->setPosition(director->getVisibleOrigin());
    engine::ui::Helper::doLayout(panel);
    addChild(panel);
    // Hidden until `onShowStart` has run `setup`, so the panel is not seen unprepared.
    panel->setVisible(false);
    return true;
}

void SuperMarketDialog::onShowStart()
{
    Dialog::onShowStart();
    panel->setup();
    panel->setVisible(true);
}

void SuperMarketDialog::onShow()
{
    Dialog::onShow();
    onShown();
}

void SuperMarketDialog::onHide()
{
    Dialog::onHide();
    onHidden();
}

void SuperMarketDialog::popup()
{
    Dialog::popup();
    BoardScreens::get().finishTutorial();
}

void openShop(int page)
{
    if (liveShop != nullptr) return;
    SuperMarketDialog* dialog = SuperMarketDialog::create();
    if (dialog == nullptr) return;
    dialog->getPanel()->setStartPage(page);
    dialog->show();
}

void installShopScreens()
{
    economyScreens().showTip = [](const std::string& text) {
        if (TipsTop* banner = TipsTop::getInstance()) banner->show(text);
    };
    economyScreens().openGemShop = &openShop;
}

}  // namespace game
