/*
 * Runs the level start dialog's panel: it passes set-up and stock updates on to the booster items
 * and turns named widget callbacks into closing the dialog or starting the level. Starting goes
 * through ShopLayer::useLife, whose result decides whether the display scene's touch block stays
 * or is lifted again.
 */
#include "screens/LevelStartPanel.h"

#include "screens/GameDisplayScene.h"
#include "screens/PropNode.h"
#include "screens/ShopLayer.h"
#include "screens/StartLevelDialog.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "ui/Button.h"

namespace game {

namespace {
constexpr float kStartPressScale = 1.1f;
}

LevelStartPanel* LevelStartPanel::create() { return engine::createAutoreleased<LevelStartPanel>(); }

void LevelStartPanel::setup()
{
    for (int tag = 0; tag <= kLastItemTag; ++tag) {
        // The cast gives null for a missing tag as well as for a child of another kind, so gaps
        // between 0 and 14 are skipped.
        if (auto* item = dynamic_cast<PropNode*>(getChildByTag(tag))) item->setup();
    }
}

void LevelStartPanel::showStock()
{
    for (int tag = 0; tag <= kLastItemTag; ++tag) {
        if (auto* item = dynamic_cast<PropNode*>(getChildByTag(tag))) item->showStock();
    }
}

engine::studio::WidgetTouchCallback LevelStartPanel::findTouchCallback(const std::string& name)
{
    static const PanelCallback<LevelStartPanel> kCallbacks[] = {{"CloseGame", &LevelStartPanel::onClose},
                                                                {"PlayGame", &LevelStartPanel::onPlay}};
    return findPanelCallback(this, kCallbacks, name);
}

void LevelStartPanel::onClose(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type)) return;
    playEffect("onclick");
    if (StartLevelDialog* dialog = StartLevelDialog::getInstance()) dialog->close();
}

void LevelStartPanel::onPlay(engine::Ref* /*sender*/, TouchType type)
{
    auto* button = dynamic_cast<engine::ui::Button*>(getChildByName("play"));
    if (!buttonPressFeedback(button, type, kStartPressScale)) return;
    GameDisplayScene* display = GameDisplayScene::getInstance();
    // Set before the life is taken, so the block already holds while the level starts. It is
    // lifted here only when no life could be used.
    if (display != nullptr) display->setTouchBlocked(true);
    if (!ShopLayer::useLife()) {
        if (display != nullptr) display->setTouchBlocked(false);
        StartLevelDialog::showNotice(getLocalizedString("no_lives_left"));
    }
    playEffect("onclick");
}

}  // namespace game
