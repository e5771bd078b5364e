/*
 * Builds the menu and, on the first menu of a run, loads the game behind it. initMenu finds the
 * widgets and then either shows Play or starts the preloading, which reads the records at once and
 * requests the textures asynchronously. Each texture callback raises a count, and the last one
 * loads sheets and animations and reveals Play. Two file-wide flags carry the loading state from
 * one menu to the next, while the counts belong to a single menu. Play then replaces the scene
 * with the display scene.
 */
#include "screens/MenuLayer.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerKeyboard.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameStartup.h"
#include "screens/PlatformBridge.h"
#include "shell/Achievements.h"
#include "shell/GameConfig.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"
#include "storage/ContentKey.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

namespace game {

namespace {
namespace menu_layer {

// Set by the first initMenu and kept for the run, so later menus skip the loading. Only
// resetPreloading clears it.
bool preloadingStarted = false;
// Set after the sheets and animations are in, not when the last texture arrives.
bool preloadComplete = false;

// The loading text has four steps, so a full cycle takes 4 x 0.5 = 2 seconds.
constexpr float kDotInterval = 0.5f;
constexpr float kPlayPressScale = 1.05f;
constexpr float kRatePressScale = 1.1f;
constexpr float kSmallScreenTitleRaise = 30.0f;

/// The child named `name` as a `T`, or null when it is missing or of another kind (logged,
/// unless the menu has no layout at all: the loader has said so already).
template <class T>
T* findChild(engine::Node* parent, const char* name)
{
    auto* found = dynamic_cast<T*>(parent->getChildByName(name));
    if (found == nullptr && parent->getChildrenCount() > 0) {
        engine::log("MenuLayer.csb has no usable node \"%s\"", name);
    }
    return found;
}

void multiplyScale(engine::Node* node, float factor)
{
    if (node != nullptr) node->setScale(node->getScaleX() * factor, node->getScaleY() * factor);
}

}  // namespace menu_layer
}  // namespace

// The size is written here and in the header, and both must change with the list. A list shorter
// than the size would end in null names, which would still be requested and counted.
const char* const MenuLayer::kPreloadTextures[22] = {
    "AltasFX1.pvr.ccz", "AltasFX2.pvr.ccz", "Booster08.pvr.ccz", "levelui.png", "levelui2.png",
    "ShopPanlePic.png", "leverstart.png", "GamePanleOverAndWin.png", "GamePanelCorvane.png",
    "gamelayer.png", "BoosterNodePlist.png", "AllOtherPanle1.png", "AllOtherPanle2.png", "tu.jpg",
    "kuangshop1.jpg", "hintBg.jpg", "Mappic1.jpg", "Mappic2.jpg", "Mappic3.jpg",
    "ParticleImage.pvr.ccz", "CandyBall.pvr.ccz", "BoosterNew.pvr.ccz",
};

// Read only after the textures have called back, and before the animations, which look up their
// frames by name.
const char* const MenuLayer::kPreloadSheets[17] = {
    "AltasFX1.plist", "AltasFX2.plist", "GamePanelCorvane.plist", "AllOtherPanle1.plist",
    "AllOtherPanle2.plist", "GamePanleOverAndWin.plist", "gamelayer.plist", "levelui.plist",
    "levelui2.plist", "leverstart.plist", "Mappic1.plist", "Mappic2.plist", "Mappic3.plist",
    "ShopPanlePic.plist", "Booster08.plist", "CandyBall.plist", "ParticleImage.plist",
};

// The first two cross over on purpose: the cells that play them rely on these names.
const MenuLayer::AnimationSource MenuLayer::kPreloadAnimations[17] = {
    {"FXbackFreezed1", "FXbackFreezed2_%d.png", {1, 2, 3, 4, 5, 6, 7, 8}, 0.0625f},
    {"FXbackFreezed2", "FXbackFreezed1_%d.png", {1, 2, 3, 4, 5, 6, 7, 8}, 0.0625f},
    {"FXbackBlocked", "FXbackBlocked_%03d.png", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0.05f},
    {"FXcubeBall", "FXcubeBall_%03d.png", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0.05f},
    {"FXbombCircle", "texiao%04d.png", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0.04f},
    {"FXbombH", "laserLoop%04d.png", {1, 2, 3, 4, 2, 3, 4}, 0.05f},
    {"Booster_08_anim1", "Booster_08_anim1_%03d.png", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, 1.0f / 15.0f},
    {"Booster_08_anim2", "Booster_08_anim2_%03d.png", {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 39}, 1.0f / 15.0f},
    {"Booster_08_anim3", "Booster_08_anim3_%03d.png", {1, 3, 5, 7, 9, 11}, 1.0f / 15.0f},
    {"Booster_08_anim4", "Booster_08_anim4_%03d.png", {1, 3, 5, 7, 9}, 1.0f / 15.0f},
    {"Booster_08_anim5", "Booster_08_anim5_%03d.png", {1, 3, 7, 11, 15, 19, 22}, 1.0f / 15.0f},
    {"csb_effect_gz_bule", "csb_effect_gz_bule_%05d.png", {0, 1, 2}, 0.1f},
    {"csb_effect_gz_green", "csb_effect_gz_green_%05d.png", {0, 1, 2}, 0.1f},
    {"csb_effect_gz_Pink", "csb_effect_gz_Pink_%05d.png", {0, 1, 2}, 0.1f},
    {"csb_effect_gz_purple", "csb_effect_gz_purple_%05d.png", {0, 1, 2}, 0.1f},
    {"csb_effect_gz_red", "csb_effect_gz_red_%05d.png", {0, 1, 2}, 0.1f},
    {"csb_effect_gz_yellow", "csb_effect_gz_yellow_%05d.png", {0, 1, 2}, 0.1f},
};

MenuLayer* MenuLayer::create() { return engine::createAutoreleased<MenuLayer>(); }

MenuLayer::~MenuLayer()
{
    // A menu that goes while it loads (the run ends) takes its callbacks with it.
    if (loadedCount >= requestedCount) return;
    // Reached only while requests are outstanding, say after 5 of 22. A menu that never preloaded
    // has both counts at 0 and has returned above. The callbacks hold this menu's raw pointer, so
    // they must not outlive it. Which textures are still due is not recorded, so all the names are
    // unbound.
    if (engine::TextureCache* cache = engine::TextureCache::getInstance()) {
        for (const char* texture : kPreloadTextures) cache->unbindImageAsync(texture);
    }
}

bool MenuLayer::hasStartedPreloading() { return menu_layer::preloadingStarted; }
bool MenuLayer::isPreloadComplete() { return menu_layer::preloadComplete; }

// Clears the two flags only. Textures, frames and animations already cached stay there, so the
// next preloading may get its texture callbacks at once.
void MenuLayer::resetPreloading()
{
    menu_layer::preloadingStarted = false;
    menu_layer::preloadComplete = false;
}

void MenuLayer::onEnter() { engine::Node::onEnter(); }

void MenuLayer::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}

// Call it once per menu, after the layout's children exist: widgets are looked up by name, and the
// scaling would compound on a second call.
void MenuLayer::initMenu()
{
    using menu_layer::findChild;
    // 1. Keys reach the menu (released keys do nothing here).
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) { onKeyPressed(code, event); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) { onKeyReleased(code, event); };
    // Scene graph priority ties the listener to this node, whose raw pointer both lambdas hold.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    // 2. The title art and Play follow the panel scale.
    const float s = panelScale();
    playButton = findChild<engine::ui::Button>(this, "play");
    engine::Node* title = findChild<engine::Node>(this, "start_zi");
    menu_layer::multiplyScale(title, s);
    // Only a panel scale below 1 raises the title: at 0.9 a title at height 500 moves to 530, at
    // 1.0 it stays.
    if (title != nullptr && s < 1.0f) title->setPositionY(title->getPositionY() + menu_layer::kSmallScreenTitleRaise);
    menu_layer::multiplyScale(findChild<engine::Node>(this, "nvhai"), s);
    menu_layer::multiplyScale(playButton, s);

    // 3. The loading text cycles its dots every half second.
    loadingText = findChild<engine::ui::Text>(this, "loading_ttf");
    if (loadingText != nullptr) {
        loadingText->setVisible(true);
        engine::Vector<engine::FiniteTimeAction*> steps;
        // Each step waits first and then sets its dots, so the layout's own text stands for the
        // first half second. The 0 comes last, which clears the dots before the cycle starts over.
        for (int dots : {1, 2, 3, 0}) {
            steps.pushBack(engine::DelayTime::create(menu_layer::kDotInterval));
            steps.pushBack(engine::CallFunc::create([this, dots] { setLoadingDots(dots); }));
        }
        loadingText->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
    }

    // 4. The switches as the sound table has them.
    musicToggle = findChild<engine::ui::CheckBox>(this, "music_btn");
    soundToggle = findChild<engine::ui::CheckBox>(this, "sound_btn");
    showSoundSwitches();

    // 5-6. Later menus show Play at once; the first one loads the game.
    if (menu_layer::preloadingStarted) {
        // This branch leaves both counts at 0, so no texture callback is ever bound to such a
        // menu.
        if (playButton != nullptr) playButton->setVisible(true);
        if (loadingText != nullptr) loadingText->setVisible(false);
        return;
    }
    menu_layer::preloadingStarted = true;
    // Play must be hidden before the preloading starts. If every texture is already cached, the
    // callbacks finish the preloading inside that call and show Play, and hiding it afterwards
    // would undo this.
    if (playButton != nullptr) playButton->setVisible(false);
    startPreloading();
}

// The boxes are inverted: a selected box means off. With musicOn true the music box is shown
// unselected.
void MenuLayer::showSoundSwitches()
{
    if (musicToggle != nullptr) musicToggle->setSelected(!soundFlags().musicOn);
    if (soundToggle != nullptr) soundToggle->setSelected(!soundFlags().soundOn);
}

// Everything up to the content key runs to its end within this call; only the textures arrive
// later. The key has to be set before the first request, since the enciphered textures are read
// with it.
void MenuLayer::startPreloading()
{
    // 1-5. Configuration, achievement definitions, player record, sound table, the lobby music.
    GameConfig::loadConfiguration(GameConfig::kFileName);
    Achievements::getInstance()->loadDefinitions(
        engine::FileUtils::getInstance()->getStringFromFile(Achievements::kDefinitionsFile));
    // The record comes before the sound settings, because the switches are shown again from it
    // further down.
    User::getInstance()->load();
    engine::log("The player record is read (level %d)", User::getInstance()->getLevel());
    initSoundSettings();
    SafeAudio::playMusicByName("lobby");
    // 6. The switches again, now from the record.
    showSoundSwitches();
    // 7. The content key of the enciphered textures.
    engine::ZipUtils::setContentKey(engine::ContentKey::configured());
    // 8. Every texture, counted before the first request: a texture already in the cache
    //    calls back at once, and the count must already be complete then.
    requestedCount = static_cast<int>(std::size(kPreloadTextures));
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (const char* texture : kPreloadTextures) {
        cache->addImageAsync(texture, [this](engine::Texture2D* loaded) { onTextureLoaded(loaded); });
    }
}

void MenuLayer::onTextureLoaded(engine::Texture2D* /*texture*/)
{
    // A failed load arrives here as null and counts like any other, so one missing texture cannot
    // keep Play hidden. The counts are equal just once, at the 22nd callback, so the second stage
    // runs a single time.
    ++loadedCount;
    if (loadedCount == requestedCount) finishPreloading();
}

void MenuLayer::finishPreloading()
{
    loadSpriteSheetsAndAnimations();
    menu_layer::preloadComplete = true;
    if (playButton != nullptr) playButton->setVisible(true);
    if (loadingText != nullptr) loadingText->setVisible(false);
}

// Sheets go in first because the animations fetch their frames from the shared frame cache by
// name. A missing frame is logged and left out, which shortens the animation instead of dropping
// it.
void MenuLayer::loadSpriteSheetsAndAnimations()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kPreloadSheets) frames->addSpriteFramesWithFile(sheet);
    for (const AnimationSource& source : kPreloadAnimations) {
        engine::Vector<engine::SpriteFrame*> animationFrames;
        // The numbers are frame numbers in playing order and may skip or repeat, as in 1, 2, 3, 4,
        // 2, 3, 4. The format pads them: 7 with "texiao%04d.png" gives "texiao0007.png".
        for (int number : source.numbers) {
            const std::string frameName = engine::StringUtils::format(source.frameFormat, number);
            engine::SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
            if (frame != nullptr) animationFrames.pushBack(frame);
            else engine::log("Animation %s lacks its frame %s", source.name, frameName.c_str());
        }
        // With no frame found, nothing is cached under this name.
        if (animationFrames.empty()) continue;
        // The last argument plays the frames once per run. Eight frames at 0.0625 s last half a
        // second.
        engine::Animation* animation = engine::Animation::createWithSpriteFrames(animationFrames, source.delay, 1);
        // Compared as a string, because comparing the two char pointers would not compare the
        // text. The one name excepted here keeps its last frame on the sprite; the others give the
        // original frame back.
        animation->setRestoreOriginalFrame(std::string(source.name) != "FXbackFreezed2");
        engine::AnimationCache::getInstance()->addAnimation(animation, source.name);
    }
}

void MenuLayer::setLoadingDots(int n)
{
    static const char* const kDots[] = {"", ".", "..", "..."};
    // The range check guards the index into the four entries of kDots, and the null check covers a
    // layout without the text.
    if (n < 0 || n > 3 || loadingText == nullptr) return;
    loadingText->setString(getLocalizedString("loading") + kDots[n]);
}

engine::studio::WidgetTouchCallback MenuLayer::findTouchCallback(const std::string& name)
{
    static const PanelCallback<MenuLayer> kCallbacks[] = {
        {"GameBegin", &MenuLayer::onGameBegin}, {"LinkSocial", &MenuLayer::onLinkSocial},
        {"onRate", &MenuLayer::onRate},         {"SoundCallBack", &MenuLayer::onSound},
        {"MusicCallBack", &MenuLayer::onMusic},
    };
    return findPanelCallback(this, kCallbacks, name);
}

void MenuLayer::onGameBegin(engine::Ref*, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!buttonPressFeedback(playButton, type, menu_layer::kPlayPressScale)) return;
    // Hidden before the scene is created, so Play is not offered again while the change is under
    // way.
    if (playButton != nullptr) playButton->setVisible(false);
    // The lives countdown runs only with the map: the lives due on the record's clock while the
    // menu was shown come in now, and the countdown goes on from that clock.
    User::getInstance()->applyLivesRefill();
    if (GameDisplayScene* scene = GameDisplayScene::create()) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

void MenuLayer::onLinkSocial(engine::Ref*, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
}

void MenuLayer::onRate(engine::Ref*, TouchType type)
{
    // The feedback runs for every touch type and its result is kept, so the click sound can still
    // play on BEGAN before the early return.
    const bool ended = buttonPressFeedback(getChildByName("RateButton"), type, menu_layer::kRatePressScale);
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!ended) return;
    // The record is marked when the page is about to open, whether or not a rating follows.
    User::getInstance()->setRateOnce(true);
    openStoreRatingPage();
}

// The setting changes only on ENDED; a moving touch does nothing.
void MenuLayer::onSound(engine::Ref*, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    else if (type == TouchType::ENDED) toggleSound();
    else if (type == TouchType::CANCELED) showSoundSwitches();  // released off it: the setting stays
}

void MenuLayer::onMusic(engine::Ref*, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    else if (type == TouchType::ENDED) SafeAudio::getInstance()->toggleMusic();
    else if (type == TouchType::CANCELED) showSoundSwitches();  // released off it: the setting stays
}

}  // namespace game
