#include "screens/GameDisplayScene.h"

#include "2d/Layer.h"
#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"
#include "board/AnimationQueue.h"
#include "board/BubbleCell.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerTouchOneByOne.h"
#include "pieces/BaseBall.h"
#include "pieces/ControllerBoosters.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "screens/Comics.h"
#include "screens/Dialog.h"
#include "screens/GameLayer.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelLayer.h"
#include "screens/RatingPanleDialog.h"
#include "screens/StartLevelDialog.h"
#include "screens/SuperMarketDialog.h"
#include "screens/Tutorial.h"
#include "shell/Achievements.h"
#include "shell/Economy.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"
#include "storage/FileUtils.h"
#include "ui/Helper.h"

#include <string>

namespace game {

namespace {
namespace display_scene {

GameDisplayScene* current = nullptr;

constexpr int kTouchBlockerZOrder = 3;
constexpr float kTouchBlockerGlobalZOrder = 100.0f;
constexpr int kComicsZOrder = 1;
constexpr int kMapZOrder = -1;
constexpr float kLeaveDelay = 0.1f;
constexpr float kComicsSlide = 0.8f;
constexpr float kComicsSlideRate = 3.0f;
constexpr int kTutorialZOrder = 11000;
// The level map's pictures: the largest the game holds, and not drawn while a level plays.
const char* const kMapPictures[] = {"Mappic1.jpg", "Mappic2.jpg", "Mappic3.jpg"};

/// Sizes a loaded panel to the visible area and lays its widgets out.
void fitToScreen(engine::Node* panel)
{
    panel->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(panel);
}

}  // namespace display_scene
}  // namespace

GameDisplayScene* GameDisplayScene::create() { return engine::createAutoreleased<GameDisplayScene>(); }

GameDisplayScene* GameDisplayScene::getInstance() { return display_scene::current; }

void GameDisplayScene::postEvent(const std::string& name, void* payload) { postGameEvent(name, payload); }

GameDisplayScene::~GameDisplayScene()
{
    engine::EventDispatcher* bus = getGameDispatcher();
    if (endGameListener != nullptr) bus->removeEventListener(endGameListener);
    if (dialogListener != nullptr) bus->removeEventListener(dialogListener);
    if (display_scene::current == this) {
        display_scene::current = nullptr;
        bus->removeAllEventListeners();
    }
    engine::safeRelease(gameLayer);
    // A map taken off the screen while a level played keeps its walks and drops paused; it leaves
    // with this scene, so they stop here, or they would hold its nodes for good.
    if (levelLayer != nullptr && levelLayer->getParent() == nullptr) levelLayer->cleanup();
    engine::safeRelease(levelLayer);
    engine::safeRelease(bubbleMain);
    engine::safeRelease(touchBlocker);
}

// The run's end takes the scene away before the record is saved for the last time: a level won
// on it goes into the record first, while its dialog and board still stand.
void GameDisplayScene::onExit()
{
    recordPendingWin();
    engine::Scene::onExit();
}

bool GameDisplayScene::init()
{
    // 1. The menu's background picture is not needed any more.
    engine::Director* director = engine::Director::getInstance();
    director->getTextureCache()->removeTextureForKey(
        engine::FileUtils::getInstance()->fullPathForFilename("mainlayer.jpg"));
    // 2. The scene holds its layers itself; the dialog root exists.
    if (!engine::Scene::init()) return false;
    display_scene::current = this;
    contentNode = this;
    Dialog::getRootLayer();
    // 3. The layer that blocks touches while a level starts.
    touchBlocker = engine::Layer::create();
    if (touchBlocker == nullptr) return false;
    touchBlocker->retain();
    touchBlocker->setLocalZOrder(display_scene::kTouchBlockerZOrder);
    touchBlocker->setGlobalZOrder(display_scene::kTouchBlockerGlobalZOrder);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(swallow, touchBlocker);
    // 4. The tutorial, shared by the map and the levels.
    if (Tutorial* tutorial = Tutorial::create()) contentNode->addChild(tutorial, display_scene::kTutorialZOrder);
    // The achievements keep reached records marked as news only while no display scene exists.
    Achievements::getInstance()->setDisplaySceneQuery([] { return getInstance() != nullptr; });
    // 5. The game's private dispatchers start working.
    getGameDispatcher()->setEnabled(true);
    getBoardEventBus()->setEnabled(true);
    BubbleCell::cellDispatcher()->setEnabled(true);
    BaseBall::ballDispatcher()->setEnabled(true);
    // 6. The end of a level and closed dialogs.
    engine::EventDispatcher* bus = getGameDispatcher();
    endGameListener = bus->addCustomEventListener(GameEvents::kEndGame,
                                                  [this](engine::EventCustom* e) { onGameEnded(e); });
    dialogListener = bus->addCustomEventListener(GameEvents::kUiUpdateDialog,
                                                 [this](engine::EventCustom* e) { onDialogUpdate(e); });
    // The map's levels open their start dialog.
    economyScreens().showLevelStart = [](int level) { StartLevelDialog::showForLevel(level); };
    // The top bar and failed payments open the shop; purchases show their tips.
    installShopScreens();
    // 7. The level map, kept for the scene's life.
    levelLayer = loadPanelLayout<LevelLayer>(kMapLayoutFile);
    if (levelLayer == nullptr) return false;
    levelLayer->retain();
    display_scene::fitToScreen(levelLayer);
    levelLayer->initMap();
    // 8. The map is shown.
    setMode(kModeMap);
    return true;
}

void GameDisplayScene::setMode(int newMode)
{
    const int previous = mode;
    mode = newMode;
    if (newMode == kModeGameplay) enterGameplay(previous);
    else if (newMode == kModeMap) enterMap(previous);
}

void GameDisplayScene::enterGameplay(int /*previous*/)
{
    // 1. Music of the level.
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    SafeAudio::playMusicByName("gameplay");
    // 2-3. The intro layer of the level's location, one screen to the left.
    const GGame* level = GGame::getInstance();
    locationId = LevelConfig::getInstance()->getLocationIdForLevel(level->level);
    comics = Comics::create(locationId, "");
    if (comics != nullptr) {
        const engine::Director* director = engine::Director::getInstance();
        comics->setPositionX(director->getVisibleOrigin().x - director->getVisibleSize().width);
        addChild(comics, display_scene::kComicsZOrder);
    }
    // 4. The display and the board.
    prepareGameplay();
    // 5. The intro lasts one frame; then play starts.
    auto begin = [this] {
        if (comics != nullptr) comics->removeFromParent();
        comics = nullptr;
        if (bubbleMain != nullptr) bubbleMain->startPlay();
    };
    engine::Node* host = comics != nullptr ? static_cast<engine::Node*>(comics) : this;
    host->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.0f),
                                                           engine::CallFunc::create(begin)));
}

void GameDisplayScene::prepareGameplay()
{
    // The map keeps its running walks and star drops (paused until it is back): a level started
    // from a start dialog that Next opened would otherwise cut them short where they stood.
    if (levelLayer != nullptr) levelLayer->removeFromParentAndCleanup(false);
    // The map's pictures give their memory back while the level plays (enterMap loads them).
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    for (const char* picture : display_scene::kMapPictures) textures->unloadTexture(picture);
    if (gameLayer == nullptr) {
        gameLayer = loadPanelLayout<GameLayer>(kHudLayoutFile);
        if (gameLayer != nullptr) {
            display_scene::fitToScreen(gameLayer);
            gameLayer->retain();
            // The display places the board, so it is set up before the board is built.
            gameLayer->setupHud();
        }
    }
    if (bubbleMain != nullptr) {
        bubbleMain->removeFromParent();
        engine::safeRelease(bubbleMain);
    }
    bubbleMain = BubbleMain::create(GGame::getInstance()->level);
    if (bubbleMain != nullptr) {
        bubbleMain->retain();
        bubbleMain->setVisible(true);
    }
    if (gameLayer != nullptr && gameLayer->getParent() == nullptr) contentNode->addChild(gameLayer);
    if (bubbleMain != nullptr) contentNode->addChild(bubbleMain);
    engine::Layer* dialogs = Dialog::getRootLayer();
    dialogs->removeFromParent();
    contentNode->addChild(dialogs);
}

void GameDisplayScene::enterMap(int previous)
{
    // 1. Music of the map.
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    textures->removeUnusedTextures();
    for (const char* picture : display_scene::kMapPictures) {
        if (textures->getTextureForKey(picture) != nullptr) textures->reloadTexture(picture);
    }
    SafeAudio::playMusicByName("lobby");
    // 2. The map, below everything else, with its lives display.
    if (levelLayer != nullptr && levelLayer->getParent() == nullptr) addChild(levelLayer, display_scene::kMapZOrder);
    if (LevelLayer::getInstance() != nullptr) LevelLayer::updateLivesDisplay();
    // 3. The dialog root above it.
    engine::Layer* dialogs = Dialog::getRootLayer();
    if (dialogs->getParent() == nullptr) contentNode->addChild(dialogs, 0);
    // 4. Shown again while already shown: brought up to date.
    if (previous == kModeMap && levelLayer != nullptr) levelLayer->refresh(true);
}

void GameDisplayScene::setTouchBlocked(bool blocked)
{
    touchBlocker->removeFromParent();
    if (!blocked) return;
    addChild(touchBlocker, display_scene::kTouchBlockerZOrder);
    touchBlocker->setGlobalZOrder(display_scene::kTouchBlockerGlobalZOrder);
}

void GameDisplayScene::onGameEnded(engine::EventCustom* event)
{
    // 1. The code of the end; a won level owes the map a refresh.
    const auto* code = static_cast<const std::int32_t*>(event->getUserData());
    endCode = code != nullptr ? *code : 0;
    leavingLevel = true;
    playEffect("zoom_in");
    refreshMapPending = endCode == 0;
    // 2. Back to the map at once; the bookkeeping follows. Until then the map takes no touch: a
    //    level opened from it would load over the level still to be booked, and its way back
    //    would leave before the booking.
    setTouchBlocked(true);
    auto leave = [this] {
        if (comics == nullptr) {
            onComicsDone();
            return;
        }
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        auto* slide = engine::EaseIn::create(
            engine::MoveTo::create(display_scene::kComicsSlide, engine::Vec2(visible.width + 100.0f, 0.0f)),
            display_scene::kComicsSlideRate);
        comics->runAction(engine::Sequence::createWithTwoActions(slide, engine::CallFunc::create([this] { onComicsDone(); })));
    };
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(display_scene::kLeaveDelay),
                                                     engine::CallFunc::create(leave)));
    setMode(kModeMap);
    // 3. The display and the board go; the board may still be on the stack of this event, so
    //    it is let go at the end of the frame.
    if (gameLayer != nullptr) {
        gameLayer->removeFromParent();
        engine::safeRelease(gameLayer);
    }
    if (bubbleMain != nullptr) {
        bubbleMain->removeFromParent();
        bubbleMain->autorelease();
        bubbleMain = nullptr;
    }
}

void GameDisplayScene::onComicsDone()
{
    leavingLevel = false;
    setTouchBlocked(false);
    // 1. The intro layer goes.
    if (comics != nullptr) {
        comics->removeFromParent();
        comics = nullptr;
    }
    // 2-3. The level's result is recorded (a finished bonus level counts with its win).
    finishLevel();
    winRecorded = false;  // booked: the next level's win is its own
    // 4. The per-level counts start again.
    Achievements::getInstance()->clearLevelCounts();
    if (ControllerBoosters* boosters = ControllerBoosters::getInstance()) boosters->clearUseCounts();
    // 5. No board is left. The map came back while the board and the display still held the
    //    level's pictures (its background, its tiles): they are let go now that both are gone.
    if (bubbleMain != nullptr) {
        bubbleMain->removeFromParent();
        engine::safeRelease(bubbleMain);
    }
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    // 6. The next level or a replay, when the player asked for it.
    const GGame* level = GGame::getInstance();
    const int userLevel = User::getInstance()->getLevel();
    const int finished = level->level;  // the start dialog opened next loads its own level
    if (LevelLayer* map = LevelLayer::getInstance()) {
        if (level->playedLevel + 1 == userLevel && level->continueToNextLevel) {
            map->openLevel(std::to_string(userLevel), true);
        } else if (level->replayLevel) {
            map->openLevel(std::to_string(level->playedLevel), true);
        }
    }
    // 7. The finished-level count.
    afterLevelCount(finished);
}

void GameDisplayScene::finishLevel()
{
    const GGame* level = GGame::getInstance();
    if (endCode != 0) {
        recordLevelResult(level->level, level->getScore(), false, nullptr);
        return;
    }
    const int group = GGame::getLevelGroup(level->level);
    if (group == 0 || group == 4 || group == 8) {
        SafeAudio::playMusicByName("lobby");
        const int location = completedLocation();
        recordWin([location] {
            bool refresh = true;
            postGameEvent(GameEvents::kUiUpdateDialog, &refresh);
            if (location != 0) Achievements::getInstance()->checkLocations(location);
        });
        return;
    }
    recordWin(nullptr);
}

int GameDisplayScene::completedLocation() const
{
    const int level = GGame::getInstance()->level;
    const int group = GGame::getLevelGroup(level);
    if (locationId == 0 || (group != 0 && group != 4 && group != 8)) return 0;
    return LevelConfig::getInstance()->getLocationIdByEnd(level) == locationId ? locationId : 0;
}

// A win recorded while its dialog or its bonus was on screen is not counted again: the record
// only takes the score the bonus may have added since and is saved (with what the level's end
// has counted since) before what follows the record runs. A finished bonus level is counted with
// the first record of its win.
void GameDisplayScene::recordWin(const std::function<void()>& then)
{
    if (winRecorded) {
        const GGame* level = GGame::getInstance();
        recordLevelScore(level->level, level->getScore());
        User::getInstance()->save();
        if (then) then();
        return;
    }
    winRecorded = true;
    const GGame* level = GGame::getInstance();
    if (level->isBonusLevel()) ++Achievements::getInstance()->statistics().levelsByType["bonus"];
    recordLevelResult(level->level, level->getScore(), true, then);
}

void GameDisplayScene::recordPendingWin()
{
    const bool winShown = mode == kModeGameplay && GameWinDialog::getInstance() != nullptr;
    // A level whose goal is met turns its moves left into points before its win dialog opens; so
    // does a level cleared below its target, which is won once those points reach the target.
    const bool wonInBonus = mode == kModeGameplay && FieldMechanics::isLevelFinished() && isLevelWinDecided();
    const bool wonAndLeaving = leavingLevel && endCode == 0;
    if (!User::getInstance()->isLoaded() || (!winShown && !wonInBonus && !wonAndLeaving)) return;
    // The location the level completes goes into the same record: the process may not come back
    // for the bookkeeping (checking it again then changes nothing).
    const int location = completedLocation();
    recordWin([location] {
        if (location != 0) Achievements::getInstance()->checkLocations(location);
    });
}

void GameDisplayScene::afterLevelCount(int playedLevel)
{
    User* user = User::getInstance();
    const int dieTimes = user->getDieTimes() + 1;
    user->setDieTimes(dieTimes);
    if (ratingDialogDue(playedLevel, user->getLevel(), dieTimes, user->getRateOnce())) {
        openRatingDialog();
    }
}

void GameDisplayScene::onDialogUpdate(engine::EventCustom* event)
{
    if (const auto* flag = static_cast<const bool*>(event->getUserData())) refreshMapPending = *flag;
    if (mode == kModeMap && Dialog::noDialogOpen() && refreshMapPending) {
        if (levelLayer != nullptr) levelLayer->refresh(false);
        refreshMapPending = false;
    }
}

}  // namespace game
