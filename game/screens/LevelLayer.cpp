/*
 * Runs the level map: it numbers the buttons, scrolls to the level reached, walks the head there,
 * drops the stars of a played level and opens a level's start. initMap needs the layout's children
 * in place, since buttons are found by their tags; each later refresh compares lastLevel with the
 * player's level and animates a gain. headMoving is the shared lock that makes taps wait while the
 * head walks or a level is being opened. The lives countdown hangs on the display scene instead of
 * the map, and its tick works on the player record without any map object.
 */
#include "screens/LevelLayer.h"

#include "board/BoardScreens.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameMenuScene.h"
#include "screens/LayoutPanel.h"
#include "screens/LevelBtnNode.h"
#include "screens/PlatformBridge.h"
#include "screens/ShopLayer.h"
#include "shell/Economy.h"
#include "shell/GGame.h"
#include "shell/GameEvents.h"
#include "shell/LevelConfig.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/Tools.h"
#include "shell/User.h"

#include "2d/Sprite.h"
#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerKeyboard.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "ui/ScrollView.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace game {

namespace {
namespace level_map {

// Borrowed pointer to the map constructed last; null before the first one and after that one is
// destroyed.
LevelLayer* liveMap = nullptr;

constexpr int kHeadZOrder = 42;
constexpr float kHeadRotation = -180.0f;
constexpr float kHeadScale = 0.65f;
constexpr float kHeadSpriteY = 16.0f;
constexpr float kHeadWalkDelay = 1.0f;
constexpr float kHeadWalkSeconds = 0.2f;
// The scroll content is stretched until the reached level stands at least this high.
constexpr float kLowestReachedY = 1000.0f;
constexpr float kScrollTopMargin = 320.0f;
constexpr int kFirstCentredLevel = 8;
// An earlier reached level is centred too when, with the top of the map shown, its button
// would stand lower than this over the bottom of the screen (the head hangs below it).
constexpr float kLowestShownReachedY = 150.0f;
constexpr float kStarDropHeight = 150.0f;
constexpr float kStarDropSeconds = 0.7f;
constexpr float kStarGrowSeconds = 0.5f;
constexpr float kStarStartScale = 0.07f;
constexpr float kStarStagger = 0.15f;
constexpr float kLivesTickSeconds = 1.0f;
constexpr const char* kCountdownHostName = "LivesCountdown";

// The one-second lives tick is a timer of this node, a child of the display scene, so it runs
// while the scene runs, map or level, and goes with the scene.
class LivesCountdown : public engine::Node {
public:
    static LivesCountdown* create() { return engine::createAutoreleased<LivesCountdown>(); }
    void tick(float dt) { LevelLayer::tickLives(dt); }
};

// The scene that hosts the lives countdown, or null when none is shown.
engine::Node* countdownScene()
{
    return GameDisplayScene::getInstance();
}

// True while the display scene shows the level map.
bool isMapShown()
{
    const GameDisplayScene* scene = GameDisplayScene::getInstance();
    return scene != nullptr && scene->getMode() == GameDisplayScene::kModeMap;
}

// Finds the timer node by its name under the display scene. With `create` set, a missing one is
// made and handed to the scene, which then keeps it alive. The result can be null even then, when
// no display scene exists.
LivesCountdown* countdownHost(bool create)
{
    engine::Node* scene = countdownScene();
    if (scene == nullptr) {
        return nullptr;
    }
    auto* host = dynamic_cast<LivesCountdown*>(scene->getChildByName(kCountdownHostName));
    if (host == nullptr && create) {
        host = LivesCountdown::create();
        host->setName(kCountdownHostName);
        scene->addChild(host);
    }
    return host;
}

}  // namespace level_map
}  // namespace

int starsForScore(std::uint64_t score, const std::vector<std::uint64_t>& targets)
{
    int stars = 0;
    for (std::size_t i = 0; i < targets.size() && i < 3; ++i) {
        // The highest target reached decides, and the loop does not stop at a missed one. With
        // targets 100, 200 and 300 a score of 250 passes the first two and gives 2 stars. Targets
        // after the third are ignored, and an empty list gives 0.
        if (score >= targets[i]) {
            stars = static_cast<int>(i) + 1;
        }
    }
    return stars;
}

LevelLayer::LevelLayer()
{
    level_map::liveMap = this;
    // startLivesCountdown uses no member of the map and looks up the scene itself, so the hook
    // does not depend on this object.
    economyScreens().restartLivesTimer = &LevelLayer::startLivesCountdown;
}

LevelLayer::~LevelLayer()
{
    // A newer map may have registered itself before this one goes; clearing without the check
    // would wipe out the newer one's entry.
    if (level_map::liveMap == this) {
        level_map::liveMap = nullptr;
    }
    engine::safeRelease(headHolder);
}

LevelLayer* LevelLayer::create()
{
    return engine::createAutoreleased<LevelLayer>();
}

LevelLayer* LevelLayer::getInstance()
{
    return level_map::liveMap;
}

engine::ui::ScrollView* LevelLayer::scrollView() const
{
    return dynamic_cast<engine::ui::ScrollView*>(getChildByName("NodeScroll"));
}

engine::Node* LevelLayer::buttonParent() const
{
    engine::ui::ScrollView* scroll = scrollView();
    return scroll != nullptr ? scroll->getChildByName("NodeParent") : nullptr;
}

LevelBtnNode* LevelLayer::getLevelButton(int level) const
{
    engine::Node* parent = buttonParent();
    // A button's tag is its level number. A missing scroll view, a missing parent and a child of
    // another type all come out as null.
    return parent != nullptr ? dynamic_cast<LevelBtnNode*>(parent->getChildByTag(level)) : nullptr;
}

template <typename Visit>
void LevelLayer::forEachButton(Visit visit) const
{
    // Both ends are included, and tags without a button are skipped, so the map may have gaps in
    // its numbering.
    for (int level = 0; level <= kLastLevelTag; ++level) {
        if (LevelBtnNode* button = getLevelButton(level)) {
            visit(level, button);
        }
    }
}

void LevelLayer::initMap()
{
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode key, engine::Event* event) {
        Layer::onKeyPressed(key, event);
    };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Each button takes its tag as its level. This also stores where its stars rest, so it has to
    // happen before any star animation moves them.
    forEachButton([](int level, LevelBtnNode* button) { button->setLevel(level); });
    layoutScroll();

    // The map holds a reference of its own, so headHolder stays valid even when the layout has no
    // parent node to add it to.
    engine::assignRetained(headHolder, engine::Node::create());
    headHolder->setRotation(level_map::kHeadRotation);
    if (engine::Node* parent = buttonParent()) {
        parent->addChild(headHolder, level_map::kHeadZOrder);
    }
    if (engine::Sprite* head = engine::Sprite::createWithSpriteFrameName("girlhead.png")) {
        head->setScale(level_map::kHeadScale);
        headHolder->removeAllChildren();
        // The holder is turned by 180 degrees, so 16 up inside it comes out as 16 below the
        // holder's point on the map.
        head->setPosition(engine::Vec2(0.0f, level_map::kHeadSpriteY));
        headHolder->addChild(head);
        Tools::addTouchListener2(head, [this](const engine::Vec2& point) { onHeadTouched(point); }, true, 1.0f);
    }
    // The first refresh puts the head straight onto its level, with no walk and no falling stars.
    refresh(true);
}

void LevelLayer::layoutScroll()
{
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::ui::ScrollView* scroll = scrollView();
    engine::Node* parent = buttonParent();
    if (scroll == nullptr || parent == nullptr) {
        return;
    }
    // 1. The view hangs from the top of the screen.
    scroll->setPositionY(visible.height);
    const int reached = User::getInstance()->getLevel();
    LevelBtnNode* current = getLevelButton(reached);
    LevelBtnNode* last = getLevelButton(kLastLevelTag);
    // Without a button for the reached level or for the last one there is nothing to measure from,
    // so the content keeps its size and position.
    if (current == nullptr || last == nullptr) {
        return;
    }
    // 2-3. A reached level low in the content: grow the content and lift the buttons, never
    // past the last level's height and a margin.
    const engine::Size inner = scroll->getInnerContainerSize();
    const engine::Vec2 parentAt = parent->getPosition();
    const float y = parentAt.y + current->getPositionY();
    if (y < level_map::kLowestReachedY) {
        float lift = level_map::kLowestReachedY - y;
        float height = inner.height + lift;
        // Example with an inner height of 2000, the reached level at 100 and the last one at 300:
        // the lift is 900 and the height 2900. The cap is 300 + 2000 + 320 = 2620, so 280 is taken
        // off again, which leaves a lift of 620 and the reached level at 720.
        const float cap = std::fabs(last->getPositionY() + parentAt.y) + inner.height + level_map::kScrollTopMargin;
        if (height > cap) {
            lift -= height - cap;
            height = cap;
        }
        scroll->setInnerContainerSize(engine::Size(inner.width, height));
        // The buttons rise by as much as the content grew, so their distance to its top stays the
        // same and the new room lies below them. The test that follows uses shownY, which reads
        // this new position, so the lift has to come first.
        parent->setPosition(engine::Vec2(parentAt.x, parentAt.y + lift));
    }
    // 4. From level 8 on the reached level stands in the middle of the screen, and so does an
    // earlier one that the top of the map leaves off the bottom of the screen.
    if (reached >= level_map::kFirstCentredLevel || shownY(current) < level_map::kLowestShownReachedY) {
        centreLevel(current);
    }
}

float LevelLayer::shownY(const LevelBtnNode* button) const
{
    // Adds up the offsets from the button to the scroll view: a button at 500 in a parent at 200,
    // with the container at -400, shows at 300. The scroll view and the parent are used unchecked,
    // so callers make sure that both exist.
    return button->getPositionY() + buttonParent()->getPositionY() + scrollView()->getInnerContainerPosition().y;
}

void LevelLayer::centreLevel(const LevelBtnNode* button)
{
    engine::ui::ScrollView* scroll = scrollView();
    engine::Node* parent = buttonParent();
    if (scroll == nullptr || parent == nullptr || button == nullptr) {
        return;
    }
    // For a button at 900, a parent at 200 and a screen 1000 high, v is 900 + 200 - 500 = 600. The
    // container goes to -600 and the button shows at 500, the middle. Truncating keeps the
    // container on a whole number.
    const float v = button->getPositionY() + parent->getPositionY() -
                    engine::Director::getInstance()->getVisibleSize().height / 2.0f;
    scroll->setInnerContainerPosition(engine::Vec2(scroll->getInnerContainerPosition().x, -std::trunc(v)));
}

void LevelLayer::showReachedLevel(int level)
{
    engine::ui::ScrollView* scroll = scrollView();
    engine::Node* parent = buttonParent();
    LevelBtnNode* button = getLevelButton(level);
    if (scroll == nullptr || parent == nullptr || button == nullptr) {
        return;
    }
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    const float y = shownY(button);
    // A band of 150 at the top and at the bottom counts as out of view. On a screen 1000 high, a
    // button shown between 150 and 850 leaves the player's scroll position alone.
    if (y < level_map::kLowestShownReachedY || y > height - level_map::kLowestShownReachedY) {
        centreLevel(button);
    }
}

void LevelLayer::refresh(bool first)
{
    const int reached = User::getInstance()->getLevel();
    // lastLevel is only brought up to date at the end, so a gain is seen by one refresh, and the
    // next one at the same level does not move the head.
    if (lastLevel < reached) {
        // The map kept the scroll where the player left it: a level reached below (or above) it
        // is brought to the middle first, so that the player sees the head walk there.
        if (!first) {
            showReachedLevel(reached);
        }
        moveHead(std::to_string(reached), first);
    }
    // Not tied to a gain: replaying an earlier level drops that level's stars as well.
    playStarsAnimation(GGame::getInstance()->level, first);
    forEachButton([](int, LevelBtnNode* button) { button->refresh(); });
    lastLevel = reached;
}

// Updates the looks without moving the head or dropping stars. lastLevel is left alone, so a level
// gained in the meantime still gets its walk at the next refresh.
void LevelLayer::refreshButtons()
{
    forEachButton([](int, LevelBtnNode* button) { button->refresh(); });
    if (ShopLayer* bar = ShopLayer::getInstance()) {
        bar->startSpinner();
    }
}

engine::Vec2 LevelLayer::headTarget(int level) const
{
    LevelBtnNode* button = getLevelButton(level);
    if (button == nullptr) {
        return engine::Vec2::ZERO;
    }
    // The result is in the space of the buttons' parent, which is also the head holder's parent,
    // so it can be used as the holder's position directly. A level without a button gives the
    // parent's origin.
    return button->getPosition() + engine::Vec2(kHeadOffsetX, kHeadOffsetY);
}

void LevelLayer::moveHead(const std::string& levelText, bool immediate)
{
    // The texts are compared, not the numbers. A head already assigned to this level is not sent
    // again, while an immediate call always places it anew.
    if (levelText == headLevel && !immediate) {
        return;
    }
    const int level = std::atoi(levelText.c_str());
    if (immediate) {
        if (headHolder != nullptr) {
            headHolder->setPosition(headTarget(level));
        }
        headLevel = levelText;
        return;
    }
    // The lock is taken before the wait, so taps are refused for the whole 1.2 s: one second of
    // delay and 0.2 s of walking. headLevel names the new level from now on, not only on arrival.
    headMoving = true;
    headLevel = levelText;
    // The wait runs on the layer and the walk on the head holder, so the stopAllActions in
    // meGoAnimate does not touch a wait.
    runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::DelayTime::create(level_map::kHeadWalkDelay),
        engine::CallFunc::create([this, level] { meGoAnimate(level); })}));
}

void LevelLayer::meGoAnimate(int level)
{
    if (headHolder == nullptr) {
        // No walk will follow to clear the lock, and without this line the map would go on
        // refusing taps.
        headMoving = false;
        return;
    }
    const engine::Vec2 target = headTarget(level);
    // Stops an earlier walk together with its closing callback, which would otherwise release the
    // lock while the new walk is still under way.
    headHolder->stopAllActions();
    headHolder->runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::DelayTime::create(0.0f), engine::MoveTo::create(level_map::kHeadWalkSeconds, target),
        engine::CallFunc::create([this] { headMoving = false; })}));
}

void LevelLayer::playStarsAnimation(int level, bool first)
{
    if (first) {
        return;
    }
    LevelBtnNode* button = getLevelButton(level);
    if (button == nullptr) {
        return;
    }
    // The stars drop in the order right, left, middle, 0.15 s apart, the first one already
    // 0.15 s into its fall.
    const int stars = getLevelStars(level);
    const char* const order[] = {"star_right", "star_left", "star_middle"};
    for (int k = 0; k < stars; ++k) {
        engine::Node* star = button->getChildByName(order[k]);
        if (star == nullptr) {
            continue;
        }
        // The star lands where and as large as the button's layout draws it.
        const LevelBtnNode::StarRest rest = button->starRest(order[k]);
        // A drop still running from an earlier refresh would fight with the new one over position
        // and scale.
        star->stopAllActions();
        star->setPosition(rest.position.x, rest.position.y + level_map::kStarDropHeight);
        star->setOpacity(0);
        star->setScale(level_map::kStarStartScale);
        // The three parts start together. The star has its full size after 0.5 s and lands, fully
        // opaque, after 0.7 s.
        auto* fall = engine::Spawn::create(engine::Vector<engine::FiniteTimeAction*>{
            engine::EaseBounceOut::create(engine::MoveTo::create(level_map::kStarDropSeconds, rest.position)),
            engine::FadeIn::create(level_map::kStarDropSeconds),
            engine::ScaleTo::create(level_map::kStarGrowSeconds, rest.scale)});
        star->runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
            engine::DelayTime::create(static_cast<float>(k - 1) * level_map::kStarStagger), fall,
            engine::CallFunc::create([] {})}));
    }
}

int LevelLayer::getLevelStars(int level)
{
    const UserlevelsItem* record = findUserLevel(level);
    if (record == nullptr) {
        return 0;
    }
    // Stars are worked out from the saved score and the configured targets on each call, so a
    // change of targets also changes the stars of levels already played.
    std::vector<std::uint64_t> targets;
    for (std::int64_t target : LevelConfig::getInstance()->getScoreTargets(level)) {
        targets.push_back(static_cast<std::uint64_t>(target));
    }
    return starsForScore(static_cast<std::uint64_t>(record->score), targets);
}

void LevelLayer::onHeadTouched(const engine::Vec2& /*point*/)
{
    if (!headMoving && !BoardScreens::get().tutorialHasMask()) {
        // Passes a copy, because openLevel takes a reference and headLevel may be assigned anew
        // while the level is being opened.
        openLevel(std::string(headLevel), false);
    }
}

void LevelLayer::openLevel(const std::string& levelText, bool force)
{
    if (!level_map::isMapShown()) {
        return;
    }
    // `force` skips only this lock; the check above that the map is on screen applies to forced
    // calls too.
    if (headMoving && !force) {
        return;
    }
    // Set before the call, since the callback might run during it; set afterwards, the flag would
    // then stay on and block later taps.
    headMoving = true;
    openLevelFromString(levelText, [this] { headMoving = false; });
    BoardScreens::get().finishTutorial();
}

engine::studio::WidgetTouchCallback LevelLayer::findTouchCallback(const std::string& name)
{
    static const PanelCallback<LevelLayer> kCallbacks[] = {{"goBackToMenuLayer", &LevelLayer::onBack}};
    return findPanelCallback(this, kCallbacks, name);
}

void LevelLayer::onBack(engine::Ref* /*sender*/, engine::ui::Widget::TouchEventType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED) {
        // When no menu can be made, the map simply stays on screen.
        if (GameMenuScene* menu = GameMenuScene::create()) {
            engine::Director::getInstance()->replaceScene(menu);
        }
    }
}

void LevelLayer::onEnter()
{
    Layer::onEnter();
    hideBannerAd();
    // Runs on each entry. startLivesCountdown removes a timer already running, so coming back to
    // the map does not make the lives tick twice as fast.
    startLivesCountdown();
}

void LevelLayer::onExit()
{
    Layer::onExit();
}

void LevelLayer::onKeyReleased(engine::EventKeyboard::KeyCode /*keyCode*/, engine::Event* /*event*/) {}

void LevelLayer::startLivesCountdown()
{
    level_map::LivesCountdown* host = level_map::countdownHost(true);
    if (host == nullptr) {
        return;
    }
    const engine::SEL_SCHEDULE tick = engine::scheduleSelector(&level_map::LivesCountdown::tick);
    // Removing the old timer first leaves exactly one, however often this is called, and the next
    // tick is then a full second away.
    host->unschedule(tick);
    // Started unpaused: a host added while the scene is still entering is not entered with it.
    // It pauses and goes with the scene all the same.
    host->getScheduler()->schedule(tick, host, level_map::kLivesTickSeconds, engine::kRepeatForever,
                                   level_map::kLivesTickSeconds, false);
}

void LevelLayer::tickLives(float /*dt*/)
{
    User* user = User::getInstance();
    if (user->lives < user->maxLives) {
        // The life is added on the tick that finds the count at 0: starting from 2, the ticks
        // leave 1, then 0, and the third adds the life and sets the count to a full period.
        if (user->nextLifeSeconds != 0) {
            --user->nextLifeSeconds;
        } else {
            const std::int64_t period = getLifeRestoreSeconds();
            ++user->lives;
            user->nextLifeSeconds = static_cast<std::uint32_t>(period);
            // A clock at the far end of its range (read from a damaged record) stays there.
            constexpr std::int64_t kFarEnd = std::numeric_limits<std::int64_t>::max();
            // The limit is compared with the period already taken off, because lifeTime + period
            // could itself overflow, which is undefined for signed numbers.
            user->lifeTime = user->lifeTime > kFarEnd - period ? kFarEnd : user->lifeTime + period;
        }
    } else if (level_map::LivesCountdown* host = level_map::countdownHost(false)) {
        host->unschedule(engine::scheduleSelector(&level_map::LivesCountdown::tick));
    }
    updateLivesDisplay();
}

std::string LevelLayer::formatCountdown(std::uint32_t seconds)
{
    char text[32];
    // 125 seconds give "2:05" and 3600 give "60:00", as there is no hour part. The largest 32-bit
    // count needs 11 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60u, seconds % 60u);
    return text;
}

void LevelLayer::updateLivesDisplay()
{
    if (!level_map::isMapShown()) {
        return;
    }
    const User* user = User::getInstance();
    // Posted before the bar is looked up, so listeners hear the count even when there is no bar to
    // carry the timer text.
    GameEvents::postCount(GameEvents::kOnLifesChanged, user->lives);
    ShopLayer* bar = ShopLayer::getInstance();
    if (bar == nullptr) {
        return;
    }
    bar->setLivesTimerText(user->lives < user->maxLives ? formatCountdown(user->nextLifeSeconds)
                                                        : getLocalizedString("max"));
}

}  // namespace game
