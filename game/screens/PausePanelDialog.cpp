/*
 * Opens the pause dialog, places its panel and turns the player's choice into resuming or quitting
 * the level. A file-level pointer holds the dialog from a successful open until its destructor.
 * Both continueLevel and leaveLevel pass takeAnswer first, so a second tap on a dialog that is
 * still closing changes nothing. Only then do they hide the dialog and tell the board.
 */
#include "screens/PausePanelDialog.h"

#include "board/BoardScreens.h"
#include "board/BubbleMain.h"
#include "scene/Director.h"
#include "screens/LevelLayer.h"
#include "shell/GGame.h"

#include <new>

namespace game {

namespace {
PausePanelDialog* livePauseDialog = nullptr;

constexpr float kPanelBottom = 121.0f;
constexpr float kPanelLift = 9.0f;
}  // namespace

PausePanelDialog* PausePanelDialog::open()
{
    if (livePauseDialog != nullptr) return nullptr;
    auto* dialog = new (std::nothrow) PausePanelDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    livePauseDialog = dialog;
    dialog->show();
    return dialog;
}

PausePanelDialog* PausePanelDialog::getInstance() { return livePauseDialog; }

PausePanelDialog::~PausePanelDialog()
{
    // A dialog whose layout failed is deleted before it was registered, so the pointer is cleared
    // only by the dialog it names.
    if (livePauseDialog == this) livePauseDialog = nullptr;
}

void PausePanelDialog::placePanel(engine::Node* layoutPanel, float scale)
{
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const float panelWidth = layoutPanel->getContentSize().width;
    // With a visible width of 640, a scale of 0.5 and a panel 400 wide, x is 160 + 200 = 360 and y
    // is 60.5 + 9 = 69.5; the lift is not scaled.
    layoutPanel->setPosition(engine::Vec2((1.0f - scale) * width / 2 + panelWidth / 2, kPanelBottom * scale + kPanelLift));
}

bool PausePanelDialog::takeAnswer()
{
    // Without a dialog there is nothing to answer twice, so both actions still reach the board.
    if (livePauseDialog == nullptr) return true;
    if (livePauseDialog->answered) return false;
    livePauseDialog->answered = true;
    return true;
}

void PausePanelDialog::continueLevel()
{
    if (!takeAnswer()) return;
    if (livePauseDialog != nullptr) livePauseDialog->hide();
    if (BubbleMain* board = BubbleMain::getInstance()) board->resumeGame();
}

bool PausePanelDialog::askToQuit()
{
    engine::Node* panel = getPanel();
    engine::Node* question = panel != nullptr ? panel->getChildByName(kQuitQuestionName) : nullptr;
    if (question == nullptr || question->isVisible()) return false;
    // The question has a board of its own: the panel's title and buttons give way to it.
    for (engine::Node* child : panel->getChildren()) child->setVisible(child == question);
    return true;
}

void PausePanelDialog::leaveLevel(bool restart)
{
    if (!takeAnswer()) return;
    if (livePauseDialog != nullptr) livePauseDialog->hide();
    GGame::getInstance()->replayLevel = restart;
    BoardScreens::get().finishTutorial();
    BoardScreens::get().markTutorialLevelEnd();  // the level's steps start again next time
    if (BubbleMain* board = BubbleMain::getInstance()) board->quitLevel();
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

}  // namespace game
