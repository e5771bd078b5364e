/*
 * Fills the win panel from the level just played and answers its three buttons. setup reads GGame
 * and writes into children found by name, skipping those the layout lacks. The handlers run for
 * each phase of a touch and act only once pressFeedback returns true; the next and back handlers
 * also need the dialog's first answer, so two taps in one frame leave the level once.
 */
#include "screens/GameWinPanle.h"

#include "board/BoardScreens.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "shell/GGame.h"
#include "shell/SafeAudio.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdint>

namespace game {

GameWinPanle* GameWinPanle::create() { return engine::createAutoreleased<GameWinPanle>(); }

void GameWinPanle::setup()
{
    const GGame* level = GGame::getInstance();
    if (level->level == 0) return;
    const auto score = static_cast<std::int32_t>(static_cast<std::uint32_t>(level->getScore()));
    if (auto* label = dynamic_cast<engine::ui::Text*>(getChildByName("score_label"))) {
        label->setString(std::to_string(score));
    }
    if (auto* label = dynamic_cast<engine::ui::Text*>(getChildByName("score_label_best"))) {
        // The larger of the two, so a new record shows at once: with a previous best of 900 and a
        // score of 1200 the label reads 1200.
        label->setString(std::to_string(std::max(previousBestScore, score)));
    }
    for (const char* name : {"rewards_5", "zuan_6", "gems_shine", "rewardgems_label"}) {
        if (engine::Node* node = getChildByName(name)) node->setVisible(false);
    }
    std::vector<std::uint64_t> targets;
    for (std::int64_t target : level->scoreTargets) targets.push_back(static_cast<std::uint64_t>(target));
    const int stars = starsForScore(static_cast<std::uint64_t>(level->getScore()), targets);
    const char* const starNames[] = {"left_star", "middle_star", "right_star"};
    // A count of 2 shows left_star and middle_star. Stars are only shown here, so one not earned
    // keeps the visibility the layout gave it, and the count must not exceed the three names.
    for (int i = 0; i < stars; ++i) {
        if (engine::Node* star = getChildByName(starNames[i])) star->setVisible(true);
    }
}

engine::studio::WidgetTouchCallback GameWinPanle::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameWinPanle> kCallbacks[] = {{"Game_Next_Play", &GameWinPanle::onNext},
                                                             {"Game_back", &GameWinPanle::onBack},
                                                             {"onRate", &GameWinPanle::onRate}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameWinPanle::onNext(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!LevelEndDialog::pressFeedback(this, "game_next_btn", type)) return;
    // This uses up the dialog's single answer, so it has to follow the press check: asked earlier,
    // a mere touch-down would spend it.
    if (!LayoutDialog::takeFirstAnswer(GameWinDialog::getInstance())) return;
    BoardScreens::get().finishTutorial();
    BoardScreens::get().markTutorialLevelEnd();  // the level's steps start again next time
    if (GameWinDialog* dialog = GameWinDialog::getInstance()) dialog->hide();
    GGame::getInstance()->continueToNextLevel = true;
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

// Leaves as onNext does, but neither finishes the tutorial nor sets continueToNextLevel.
void GameWinPanle::onBack(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!LevelEndDialog::pressFeedback(this, "game_menubtn", type)) return;
    if (!LayoutDialog::takeFirstAnswer(GameWinDialog::getInstance())) return;
    if (GameWinDialog* dialog = GameWinDialog::getInstance()) dialog->hide();
    if (LevelLayer* map = LevelLayer::getInstance()) map->refreshButtons();
}

// Rating does not call takeFirstAnswer, so it leaves the answer that next and back need unspent.
void GameWinPanle::onRate(engine::Ref* /*sender*/, TouchType type)
{
    const bool ended = LevelEndDialog::pressFeedback(this, "game_like_btn", type);
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (ended) LevelEndDialog::rateGame();
}

}  // namespace game
