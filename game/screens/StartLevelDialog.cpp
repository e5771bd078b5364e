/*
 * Runs a level's start dialog from the request to open it to the switch into gameplay.
 * `showForLevel` loads the level before building the dialog, and `initForLevel` then registers it
 * as the live one and installs `play` as what follows a spent life. `play` marks the dialog as
 * played and hides it; the hide handlers then reach `startLevel`, which records the level and
 * applies the boosters. Closing without Play takes the same handlers but starts nothing.
 */
#include "screens/StartLevelDialog.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "base/Log.h"
#include "board/BoardScreens.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/GameDisplayScene.h"
#include "screens/LevelGoals.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/LevelStartPanel.h"
#include "screens/ShopLayer.h"
#include "screens/Tutorial.h"
#include "shell/Economy.h"
#include "shell/GGame.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"
#include "text/Label.h"
#include "ui/TextAtlas.h"

#include <cstdint>
#include <new>

namespace game {

namespace {
namespace start_dialog {

// Not an owning pointer: `initForLevel` sets it and the destructor clears it.
StartLevelDialog* live = nullptr;

constexpr float kNoticeSeconds = 2.0f;
constexpr float kNoticeFontSize = 34.0f;
constexpr int kNoticeZOrder = 1000;

}  // namespace start_dialog
}  // namespace

bool StartLevelDialog::showForLevel(int levelNumber)
{
    // Both checks come before `loadLevel`, so a refused call loads nothing. With level 12 reached,
    // 12 passes and 13 is refused.
    if (User::getInstance()->getLevel() < levelNumber || start_dialog::live != nullptr) return false;
    if (GGame::getLevelGroup(levelNumber) == 1) return false;
    if (!GGame::getInstance()->loadLevel(levelNumber)) {
        // The loader has named the file and the fault; the player only hears that it failed.
        showNotice(getLocalizedString("level_unreadable"));
        return false;
    }
    auto* dialog = new (std::nothrow) StartLevelDialog();
    if (dialog == nullptr || !dialog->initForLevel(levelNumber)) {
        // One branch serves a failed allocation and a failed layout, since deleting null does
        // nothing. `live` is still unset here, as `initForLevel` assigns it only after the layout
        // has loaded.
        delete dialog;
        return false;
    }
    dialog->autorelease();
    dialog->popup();
    return true;
}

StartLevelDialog* StartLevelDialog::getInstance() { return start_dialog::live; }

void StartLevelDialog::showNotice(const std::string& text)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) return;
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/GameSans-BoldCond.ttf", start_dialog::kNoticeFontSize);
    if (label == nullptr) return;
    label->enableOutline(engine::Color4B(122, 42, 104, 255), 2);
    label->setName("notice");
    const engine::Size visible = director->getVisibleSize();
    // The origin is added because the visible area need not start at 0,0: an origin of (0, 80) and
    // a size of 640 by 960 give (320, 560).
    label->setPosition(director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2));
    scene->addChild(label, start_dialog::kNoticeZOrder);
    // Holds for 2 s, fades for 0.3 s, then removes the label. The label runs the sequence itself,
    // so the captured pointer is valid when the callback fires.
    label->runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::DelayTime::create(start_dialog::kNoticeSeconds), engine::FadeTo::create(0.3f, 0),
        engine::CallFunc::create([label] { label->removeFromParent(); })}));
}

bool StartLevelDialog::initForLevel(int levelNumber)
{
    if (!initWithLayout(kLayoutFile)) return false;
    start_dialog::live = this;
    level = levelNumber;
    auto* panel = dynamic_cast<LevelStartPanel*>(getPanel());
    if (panel != nullptr) panel->setup();
    if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(getPanel()->getChildByName("levelnumlabel"))) {
        label->setString(std::to_string(level));
    }
    fillGoalRows(getPanel(), *GGame::getInstance());
    // The starter outlives this dialog, so it captures nothing and looks up the live one when
    // called; with none live it does nothing.
    ShopLayer::setLevelStarter([] {
        if (StartLevelDialog* live = getInstance()) live->play();
    });
    return true;
}

StartLevelDialog::~StartLevelDialog()
{
    if (start_dialog::live == this) start_dialog::live = nullptr;
}

void StartLevelDialog::toggleBooster(const std::string& boosterId)
{
    // Being in the map is what marks a booster as chosen, so a second toggle erases the entry
    // instead of storing false.
    auto found = chosenBoosters.find(boosterId);
    if (found != chosenBoosters.end()) chosenBoosters.erase(found);
    else chosenBoosters[boosterId] = true;
}

void StartLevelDialog::play()
{
    if (getState() == kDialogShowing) return;
    BoardScreens::get().finishTutorial();
    // Set before `hide`, because `onHidden` reads it to tell Play from a plain close.
    playPressed = true;
    if (getState() == kDialogClosed || getState() == kDialogHiding) {
        // The dialog is off the scene: the map starts the level in the next frame.
        LevelLayer* map = LevelLayer::getInstance();
        if (map == nullptr) {
            startLevel();
            return;
        }
        // The delayed callback holds a bare `this`, so the dialog is kept alive until it runs.
        // `release` comes last, as it may destroy the dialog.
        retain();
        map->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.0f),
                                                              engine::CallFunc::create([this] {
                                                                  startLevel();
                                                                  release();
                                                              })));
        return;
    }
    hide();
}

void StartLevelDialog::close()
{
    // Play has taken its life already: the level it paid for starts.
    if (playPressed) return;
    BoardScreens::get().finishTutorial();
    if (Tutorial* tutorial = Tutorial::getInstance()) tutorial->resetStep();
    playPressed = false;
    hide();
}

void StartLevelDialog::onShown()
{
    LayoutDialog::onShown();
    Tutorial* tutorial = Tutorial::getInstance();
    if (tutorial == nullptr || tutorial->hasMask()) return;
    tutorial->setLevel(level);
    tutorial->runStep();
}

void StartLevelDialog::onHide()
{
    Dialog::onHide();
    if (GameDisplayScene* display = GameDisplayScene::getInstance()) display->setTouchBlocked(false);
    // Reached after touches are unblocked, so the level starts with input already open.
    onHidden();
}

void StartLevelDialog::onHidden()
{
    if (playPressed) startLevel();
    Dialog::onHidden();
}

void StartLevelDialog::startLevel()
{
    // Two paths can meet here: Play pressed during hiding schedules a start on the map, and
    // `onHidden` then also finds `playPressed` set. Only the first one counts.
    if (started) return;
    started = true;
    GGame::getInstance()->playedLevel = level;
    // The win dialog's score to beat is this level's, whichever way its start dialog opened
    // (its map button, the head on the map, Next or Replay on an end dialog).
    const UserlevelsItem* record = findUserLevel(level);
    previousBestScore = record != nullptr ? static_cast<int>(static_cast<std::uint32_t>(record->score)) : 0;
    // The callback captures nothing, so it can run after the dialog is gone.
    applyChosenBoosters(chosenBoosters, [] {
        if (GameDisplayScene* display = GameDisplayScene::getInstance()) display->setMode(GameDisplayScene::kModeGameplay);
    });
}

}  // namespace game
