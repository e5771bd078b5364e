/*
 * Drives the map's top bar: the gem and life counters, the life timer, the spinner, and a settings
 * menu whose items fold out from one button. The layout is bound once, on entering or on an
 * earlier call that needs it, and this records each item's open and closed places. While the bar
 * is on stage, notifications keep the counters current. The menu keeps no state flag: open and
 * closed are read from where the music switch stands, so moves must end exactly on their targets.
 * useLife spends a life and then runs the starter registered for all bars.
 */
#include "screens/ShopLayer.h"

#include "screens/LayoutPanel.h"
#include "screens/PlatformBridge.h"
#include "shell/Economy.h"
#include "shell/GameEvents.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateTo.h"
#include "action/Sequence.h"
#include "base/NotificationCenter.h"
#include "base/__Integer.h"
#include "base/Log.h"
#include "ui/CheckBox.h"
#include "ui/TextBMFont.h"

#include <functional>

namespace game {

namespace {
namespace top_bar {

ShopLayer* registeredBar = nullptr;

constexpr float kSpinnerTurnSeconds = 3.1f;
constexpr int kShopItemPage = 1;
constexpr int kShopGemPage = 2;
// The gem count stands centred between the gem and the plus button, which leave it this much
// room; a longer balance shrinks into it instead of running under the button.
constexpr float kGemCountWidth = 90.0f;

// The widget below `node` (itself included) whose callback name is `callbackName`, or null.
engine::ui::Widget* findByCallback(engine::Node* node, const std::string& callbackName)
{
    // Searches depth first and returns the first match; a node that is no widget cannot match, but
    // its children are still searched.
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget != nullptr && widget->getCallbackName() == callbackName) {
        return widget;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findByCallback(child, callbackName)) {
            return found;
        }
    }
    return nullptr;
}

engine::Node* findByName(engine::Node* node, const std::string& name)
{
    if (node->getName() == name) {
        return node;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Moves `item` to `target` in `seconds` after `steps` fold steps. The move ends exactly on the
// target (a move's last step can miss it by a rounding), since the menu's state is read from
// where its items stand.
void moveAfter(engine::Node* item, int steps, float seconds, const engine::Vec2& target)
{
    if (item == nullptr) {
        return;
    }
    engine::Vector<engine::FiniteTimeAction*> actions;
    for (int i = 0; i < steps; ++i) {
        actions.pushBack(engine::DelayTime::create(ShopLayer::kFoldStep));
    }
    actions.pushBack(engine::MoveTo::create(seconds, target));
    // Runs after the move within the same sequence, so the exact comparisons in isMenuClosed and
    // isMenuOpen hold once it is done.
    actions.pushBack(engine::CallFunc::create([item, target] { item->setPosition(target); }));
    item->runAction(engine::Sequence::create(actions));
}

std::function<void()>& levelStarter()
{
    // Created on the first call and shared by all bars, so a starter can be set before a bar
    // exists; it tests false until one is set.
    static std::function<void()> starter;
    return starter;
}

}  // namespace top_bar
}  // namespace

ShopLayer::ShopLayer()
{
    // The latest bar built becomes the instance, replacing an earlier one that may still be alive.
    top_bar::registeredBar = this;
}

ShopLayer::~ShopLayer()
{
    engine::__NotificationCenter::getInstance()->removeAllObservers(this);
    // An older bar destroyed after a newer one was built must not clear the newer one's entry.
    if (top_bar::registeredBar == this) {
        top_bar::registeredBar = nullptr;
    }
}

ShopLayer* ShopLayer::create()
{
    return engine::createAutoreleased<ShopLayer>();
}

ShopLayer* ShopLayer::getInstance()
{
    return top_bar::registeredBar;
}

void ShopLayer::setLevelStarter(const std::function<void()>& starter)
{
    top_bar::levelStarter() = starter;
}

// The fold-out items rest on the settings button while the menu is closed: they are moved there
// and drawn under it, so the button keeps its taps.
void ShopLayer::bindLayout()
{
    // Binding must happen only once: it moves the items onto the button, so a second pass would
    // record that place as the open position of an item without a marker.
    bound = true;
    foldItemA = top_bar::findByCallback(this, "LikeCallBack");
    soundToggle = dynamic_cast<engine::ui::CheckBox*>(top_bar::findByCallback(this, "SoundCallBack"));
    musicToggle = dynamic_cast<engine::ui::CheckBox*>(top_bar::findByCallback(this, "MusicCallBack"));
    foldItemD = top_bar::findByCallback(this, "ShareBtnCallback");
    spinner = top_bar::findByName(this, "spinner");
    livesTimerLabel = dynamic_cast<engine::ui::TextBMFont*>(top_bar::findByName(this, "lives_timer"));

    const engine::Node* setUp = top_bar::findByCallback(this, "SetUpCallBack");
    if (setUp != nullptr) {
        closedPosition = setUp->getPosition();
    }
    const struct {
        engine::Node* item;
        const char* marker;
        engine::Vec2* open;
    } items[] = {{foldItemA, "like_open", &openPositionA},
                 {soundToggle, "sound_open", &openPositionSound},
                 {musicToggle, "music_open", &openPositionMusic},
                 {foldItemD, "share_open", &openPositionD}};
    for (const auto& [item, marker, open] : items) {
        if (item == nullptr) {
            continue;
        }
        // A marker node in the layout gives the open place; without one, the item's position
        // before it is moved counts as open.
        const engine::Node* place = top_bar::findByName(this, marker);
        *open = place != nullptr ? place->getPosition() : item->getPosition();
        item->setPosition(closedPosition);
        // Local draw order only compares siblings, so it is changed only when the item and the
        // button share a parent.
        if (setUp != nullptr && item->getParent() == setUp->getParent()) {
            item->setLocalZOrder(setUp->getLocalZOrder() - 1);
        }
    }
    showSwitches();
}

// A switch that is off shows its check box's cross.
void ShopLayer::showSwitches()
{
    const User* user = User::getInstance();
    if (soundToggle != nullptr) soundToggle->setSelected(!user->soundEnabled);
    if (musicToggle != nullptr) musicToggle->setSelected(!user->musicEnabled);
}

void ShopLayer::setLabel(const char* name, std::int64_t value, float room)
{
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(getChildByName(name))) {
        label->setString(std::to_string(value));
        if (room > 0.0f) {
            const float width = label->getContentSize().width;
            // A count 120 wide in a room of 90 is drawn at 0.75; one 60 wide goes back to 1.0, so
            // the label grows again when the balance gets shorter.
            label->setScale(width > room ? room / width : 1.0f);
        }
    }
}

void ShopLayer::onEnter()
{
    Layer::onEnter();
    if (!bound) {
        bindLayout();
    }
    auto* centre = engine::__NotificationCenter::getInstance();
    // Registered on each entry and removed in onExit, so entering again does not leave the bar
    // observing twice.
    centre->addObserver(this, engine::callFuncOSelector(&ShopLayer::onCurrencyChanged),
                        GameEvents::kOnCurrencyBalanceChanged, nullptr);
    centre->addObserver(this, engine::callFuncOSelector(&ShopLayer::onLivesChanged), GameEvents::kOnLifesChanged,
                        nullptr);
    // Both counters start from the record: the map posts the lives only on its next tick.
    setLabel("DiamondNum", User::getInstance()->getCoins(), top_bar::kGemCountWidth);
    setLabel("tilinum", User::getInstance()->lives);
}

void ShopLayer::onExit()
{
    auto* centre = engine::__NotificationCenter::getInstance();
    centre->removeObserver(this, GameEvents::kOnCurrencyBalanceChanged);
    centre->removeObserver(this, GameEvents::kOnLifesChanged);
    Layer::onExit();
}

void ShopLayer::onCurrencyChanged(engine::Ref* value)
{
    std::uint32_t balance = 0;
    // When the notification's value cannot be read as a balance, the label keeps its last number.
    if (GameEvents::readBalance(value, balance)) setLabel("DiamondNum", balance, top_bar::kGemCountWidth);
}

void ShopLayer::onLivesChanged(engine::Ref* value)
{
    // A null value or one of another type fails the cast and leaves the count as it is.
    if (auto* lives = dynamic_cast<engine::__Integer*>(value)) {
        setLabel("tilinum", lives->getValue());
    }
}

void ShopLayer::setLivesTimerText(const std::string& text)
{
    // The text can be set before the bar enters the stage, so the label is looked up here if
    // needed.
    if (!bound) {
        bindLayout();
    }
    if (livesTimerLabel != nullptr) {
        livesTimerLabel->setString(text);
    }
}

std::string ShopLayer::getLivesTimerText() const
{
    // Empty before the layout is bound, and also when the layout has no timer label.
    return livesTimerLabel != nullptr ? livesTimerLabel->getString() : std::string();
}

void ShopLayer::startSpinner()
{
    if (!bound) {
        bindLayout();
    }
    if (spinner == nullptr) {
        return;
    }
    // Ends a turn already running, so a repeated start does not add a second rotation on top of
    // the first.
    spinner->stopAllActions();
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(top_bar::kSpinnerTurnSeconds, 360.0f)));
}

// Folding out, the items leave together and the switches take longer; folding in, they leave one
// step after another and all arrive together.
void ShopLayer::setMenuOpen(bool open)
{
    if (open) {
        top_bar::moveAfter(foldItemA, 0, kFoldStep, openPositionA);
        top_bar::moveAfter(foldItemD, 0, kFoldStep, openPositionD);
        top_bar::moveAfter(soundToggle, 0, 2 * kFoldStep, openPositionSound);
        top_bar::moveAfter(musicToggle, 0, 3 * kFoldStep, openPositionMusic);
    } else {
        top_bar::moveAfter(foldItemA, 0, kFoldStep, closedPosition);
        top_bar::moveAfter(musicToggle, 0, 3 * kFoldStep, closedPosition);
        // Waiting one step and moving for two brings this switch in after three steps, together
        // with the music switch; the item below waits two and moves for one.
        top_bar::moveAfter(soundToggle, 1, 2 * kFoldStep, closedPosition);
        top_bar::moveAfter(foldItemD, 2, kFoldStep, closedPosition);
    }
}

bool ShopLayer::isMenuClosed() const
{
    // The music switch stands for the whole menu because its move takes three steps, and no other
    // item arrives later. During the move neither this nor isMenuOpen is true.
    return musicToggle != nullptr && musicToggle->getPosition() == closedPosition;
}

bool ShopLayer::isMenuOpen() const
{
    return musicToggle != nullptr && musicToggle->getPosition() == openPositionMusic;
}

bool ShopLayer::useLife()
{
    User* user = User::getInstance();
    if (user->lives <= 0) {
        engine::log("ShopLayer: no life left to start a level");
        return false;
    }
    // Tested before the life is taken: going from 5 of 5 to 4 starts the restore clock, while
    // going from 4 to 3 leaves the running wait untouched.
    if (user->lives >= user->maxLives) {
        user->lifeTime = currentEpochSeconds();
        user->nextLifeSeconds = static_cast<std::uint32_t>(getLifeRestoreSeconds());
    }
    --user->lives;
    // Posted after the decrement, so observers, this bar's own counter among them, get the new
    // number.
    GameEvents::postCount(GameEvents::kOnLifesChanged, user->lives);
    if (top_bar::levelStarter()) {
        top_bar::levelStarter()();
    }
    return true;
}

engine::studio::WidgetTouchCallback ShopLayer::findTouchCallback(const std::string& name)
{
    // bindLayout finds five of these widgets by the same callback names, so a name changed in the
    // layout must change in both places.
    static const PanelCallback<ShopLayer> kCallbacks[] = {
        {"OpenGemsShop", &ShopLayer::onOpenGemsShop}, {"OpenShop", &ShopLayer::onOpenShop},
        {"LikeCallBack", &ShopLayer::onLike},         {"SoundCallBack", &ShopLayer::onSound},
        {"MusicCallBack", &ShopLayer::onMusic},       {"SetUpCallBack", &ShopLayer::onSetUp},
        {"ShareBtnCallback", &ShopLayer::onShare},
    };
    return findPanelCallback(this, kCallbacks, name);
}

void ShopLayer::onOpenGemsShop(engine::Ref* /*sender*/, TouchType type)
{
    // The shop opens through a hook; while none is set, the tap does nothing.
    if (type == TouchType::ENDED && economyScreens().openGemShop) {
        economyScreens().openGemShop(top_bar::kShopGemPage);
    }
}

void ShopLayer::onOpenShop(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::ENDED && economyScreens().openGemShop) {
        economyScreens().openGemShop(top_bar::kShopItemPage);
    }
}

void ShopLayer::onLike(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED && isMenuAtRest()) {
        User::getInstance()->setRateOnce(true);
        openStoreRatingPage();
        setMenuOpen(false);
    }
}

void ShopLayer::onSound(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED) {
        if (isMenuAtRest()) {
            setMenuOpen(false);
            toggleSound();
        }
        // The check box flips its own cross on release, so it is redrawn from the setting even
        // when the menu was moving and nothing was toggled.
        showSwitches();
    } else if (type == TouchType::CANCELED) {
        showSwitches();  // released off the switch: it flipped its cross, the setting stays
    }
}

void ShopLayer::onMusic(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED) {
        if (isMenuAtRest()) {
            setMenuOpen(false);
            SafeAudio::getInstance()->toggleMusic();
        }
        // Redrawn on both paths, as in onSound: after a toggle it shows the new setting, and after
        // an ignored tap the unchanged one.
        showSwitches();
    } else if (type == TouchType::CANCELED) {
        showSwitches();  // released off the switch: it flipped its cross, the setting stays
    }
}

void ShopLayer::onSetUp(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED && isMenuAtRest()) {
        // With the menu at rest, closed means fold out and anything else means fold in, so one
        // button serves both directions.
        setMenuOpen(isMenuClosed());
    }
}

void ShopLayer::onShare(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) {
        playEffect("onclick");
    } else if (type == TouchType::ENDED) {
        // The item's own position decides here, not the music switch's, which isMenuOpen reads.
        const bool itemDOpen = foldItemD != nullptr && foldItemD->getPosition() == openPositionD;
        if (isMenuClosed() || itemDOpen) {
            setMenuOpen(false);
        }
    }
}

}  // namespace game
