/*
 * Handles the three buttons of the lose panel. The layout asks findTouchCallback for a handler by
 * name, and that handler then runs for each touch phase: the press plays the click, and
 * pressFeedback decides when the tap counts. Back and replay both end the tutorial, hide the
 * dialog and refresh the map; replay also sets replayLevel.
 */
#include "screens/GameOverPanle.h"

#include "board/BoardScreens.h"
#include "screens/GameOverDialog.h"
#include "screens/LevelLayer.h"
#include "shell/GGame.h"
#include "shell/SafeAudio.h"

namespace game {

GameOverPanle* GameOverPanle::create() { return engine::createAutoreleased<GameOverPanle>(); }

engine::studio::WidgetTouchCallback GameOverPanle::findTouchCallback(const std::string& name)
{
    // Shared by all panels, since the entries are member pointers and `this` is passed in at each
    // lookup. kCallbackNames in the header repeats the names in the same order, so change both
    // together.
    static const PanelCallback<GameOverPanle> kCallbacks[] = {{"Game_back", &GameOverPanle::onBack},
                                                              {"Game_Replay", &GameOverPanle::onReplay},
                                                              {"onRate", &GameOverPanle::onRate}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameOverPanle::onBack(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!LevelEndDialog::pressFeedback(this, "game_back_btn", type)) return;
    // A refusal here leaves the tutorial, the dialog and the map untouched.
    if (!LayoutDialog::takeFirstAnswer(GameOverDialog::getInstance())) return;
    BoardScreens::get().finishTutorial();
    BoardScreens::get().markTutorialLevelEnd();  // the level's steps start again next time
    if (GameOverDialog* dialog = GameOverDialog::getInstance()) dialog->hide();
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

void GameOverPanle::onReplay(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!LevelEndDialog::pressFeedback(this, "game_replay_btn", type)) return;
    if (!LayoutDialog::takeFirstAnswer(GameOverDialog::getInstance())) return;
    BoardScreens::get().finishTutorial();
    BoardScreens::get().markTutorialLevelEnd();  // the level's steps start again next time
    if (GameOverDialog* dialog = GameOverDialog::getInstance()) dialog->hide();
    GGame::getInstance()->replayLevel = true;
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

void GameOverPanle::onRate(engine::Ref* /*sender*/, TouchType type)
{
    // Rating neither takes the dialog's answer nor hides it, so back and replay stay open to the
    // player.
    const bool ended = LevelEndDialog::pressFeedback(this, "game_like_btn", type);
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (ended) LevelEndDialog::rateGame();
}

}  // namespace game
