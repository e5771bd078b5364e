/*
 * Builds the lose dialog, fills its goal rows and title, and shows it. liveOverDialog refers to
 * the registered dialog: open sets it once the layout has loaded, the destructor clears it, and
 * the panel's buttons reach the dialog through getInstance. The title goes from getLevelEndCode
 * through reasonKey to a localized string, so the end code has to be set before open is called.
 */
#include "screens/GameOverDialog.h"

#include "board/LevelEnd.h"
#include "screens/GameOverPanle.h"
#include "screens/LevelGoals.h"
#include "shell/GGame.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "ui/Text.h"

#include <new>

namespace game {

namespace {
GameOverDialog* liveOverDialog = nullptr;
}

GameOverDialog* GameOverDialog::open(std::function<void()> onClosed)
{
    // A second call is turned away without running onClosed, unlike a failed allocation or layout
    // below.
    if (liveOverDialog != nullptr) return nullptr;
    auto* dialog = new (std::nothrow) GameOverDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        if (onClosed) onClosed();  // the level still ends without its dialog
        return nullptr;
    }
    dialog->autorelease();
    liveOverDialog = dialog;
    // Drops an earlier replay request, which onReplay may set again; level 0 keeps the flag as it
    // was.
    if (GGame::getInstance()->level != 0) GGame::getInstance()->replayLevel = false;
    fillGoalRows(dialog->getPanel(), *GGame::getInstance());
    if (auto* title = dynamic_cast<engine::ui::Text*>(dialog->getPanel()->getChildByName("title"))) {
        title->setString(getLocalizedString(reasonKey(getLevelEndCode())));
    }
    dialog->setOnClosed(std::move(onClosed));
    dialog->show();
    return dialog;
}

GameOverDialog* GameOverDialog::getInstance() { return liveOverDialog; }

const char* GameOverDialog::reasonKey(std::int32_t code)
{
    switch (code) {
    case LevelEndReason::kTimeUp: return "lose_time";
    case LevelEndReason::kClearedBelowTarget: return "lose_points";
    case LevelEndReason::kPuzzleNoMove:
    case LevelEndReason::kNoMoveAfterRemix: return "lose_no_move";
    case LevelEndReason::kTimeBomb: return "lose_time_bomb";
    case LevelEndReason::kDeathCrystals: return "lose_death_crystal";
    case LevelEndReason::kDeathObstacle: return "lose_death_cell";
    default: return "lose_moves";  // the moves of a move, clear, ingredient or collect level ran out
    }
}

GameOverDialog::~GameOverDialog()
{
    // A dialog deleted after a failed layout was never registered, hence the comparison.
    if (liveOverDialog == this) liveOverDialog = nullptr;
}

void GameOverDialog::onShowStart()
{
    LevelEndDialog::onShowStart();
    playEffect("gameover");
}

}  // namespace game
