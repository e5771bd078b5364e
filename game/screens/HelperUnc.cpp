/*
 * Keeps the one guide of the tutorial: loads it from its layout, binds its parts, sizes and places
 * the speech bubble and runs the entrances. A step sets the close callback and the text first,
 * then calls show, because the bubble's height depends on whether the close button is visible.
 * show puts every part at its resting place and then lets animateIn move the parts away and back.
 * Parts the layout lacks stay null and are skipped. The head-up display's height is kept outside
 * the object, so it can arrive before the guide is loaded.
 */
#include "screens/HelperUnc.h"

#include "2d/Sprite.h"
#include "action/DelayTime.h"
#include "action/MoveBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "screens/Tutorial.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace game {

namespace {
namespace helper_unc {

HelperUnc* instance = nullptr;
/// The height the head-up display gave the character; 0 until it has laid out a level.
float barY = 0.0f;

constexpr float kBubbleBaseY = 450.0f;
constexpr float kCharacterScale = 0.6f;
constexpr float kBubbleWidth = 350.0f;
constexpr float kBubbleFullHeight = 292.0f;
constexpr float kLabelWidth = 298.0f;
constexpr float kLabelTopGap = 20.0f;
constexpr float kCloseGap = 4.0f;
// Too flat to be seen, yet not zero, so the node's transform can still be inverted.
constexpr float kClosedBubble = 0.0001f;
constexpr float kAppear = 0.5f;
constexpr float kSettle = 0.2f;
constexpr float kOvershoot = 30.0f;
constexpr float kOffscreen = 700.0f;
constexpr float kWalkIn = 200.0f;
constexpr float kWalkSeconds = 0.3f;
constexpr int kZOrder = 2;

/// The character's usual height before the head-up display has laid a level out.
float defaultCharacterBaseY()
{
    // A visible height of 960 or more gives 62 + 58 + 50 = 170; a lower one gives 49.6 + 58 + 50 =
    // 157.6.
    const float panelScale = engine::Director::getInstance()->getVisibleSize().height < 960.0f ? 0.8f : 1.0f;
    return panelScale * 62.0f + 58.0f + 50.0f;
}

// A null parent gives null, as does a child of another class, so bindChildren can chain its
// lookups: without "Saynode" the bubble, the label and the button all end up null.
template <class T>
T* childOf(engine::Node* parent, const char* name)
{
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

}  // namespace helper_unc
}  // namespace

HelperUnc* HelperUnc::create() { return engine::createAutoreleased<HelperUnc>(); }

bool HelperUnc::init() { return engine::Layer::init(); }

HelperUnc* HelperUnc::getInstance()
{
    using helper_unc::instance;
    if (instance != nullptr) return instance;
    // On failure the pointer stays null, so the next call tries the layout again.
    instance = dynamic_cast<HelperUnc*>(engine::studio::CSLoader::createNode(kLayoutFile));
    if (instance == nullptr) {
        engine::log("Layout %s holds no guide; the tutorial speaks without one", kLayoutFile);
        return nullptr;
    }
    // Balanced by the release in destroyInstance. Without it the guide would be freed when hide
    // takes it from its parent.
    instance->retain();
    instance->bindChildren();
    return instance;
}

void HelperUnc::destroyInstance()
{
    using helper_unc::instance;
    if (instance == nullptr) return;
    // Detached while this file's reference still holds it, so the guide outlives its own removal.
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

engine::studio::WidgetTouchCallback HelperUnc::findTouchCallback(const std::string& name)
{
    static const PanelCallback<HelperUnc> kCallbacks[] = {{"Close", &HelperUnc::onClose}};
    return findPanelCallback(this, kCallbacks, name);
}

void HelperUnc::bindChildren()
{
    using helper_unc::childOf;
    group = getChildByName("unclenode");
    sayNode = group != nullptr ? group->getChildByName("Saynode") : nullptr;
    bubble = childOf<engine::ui::ImageView>(sayNode, "kuang_1");
    label = childOf<engine::ui::Text>(bubble, "label");
    closeButton = childOf<engine::ui::Button>(bubble, "btn");
    character = childOf<engine::Sprite>(group, "yeye");
    if (sayNode != nullptr) sayNode->setScaleY(helper_unc::kClosedBubble);
    // Kept because the side entrances move the character; show starts from this position each
    // time.
    if (character != nullptr) characterHome = character->getPosition();
    if (closeButton != nullptr) closeButton->setVisible(false);
    if (label != nullptr) {
        // The text grows downwards from the bubble's top: its height follows the text.
        label->ignoreContentAdaptWithSize(true);
        label->setString("");
    }
    bubbleBaseY = helper_unc::kBubbleBaseY;
    // A height reported before the guide was loaded wins over the default; 0 counts as not
    // reported.
    characterBaseY = helper_unc::barY != 0.0f ? helper_unc::barY : helper_unc::defaultCharacterBaseY();
    if (group != nullptr) group->setPositionY(characterBaseY);
    characterScale = helper_unc::kCharacterScale;
}

void HelperUnc::setCharacterBaseY(float y)
{
    // Stored even with no guide loaded, for bindChildren to pick up. A loaded guide moves to the
    // new height at its next show, which is where the group is positioned.
    helper_unc::barY = y;
    if (helper_unc::instance != nullptr) helper_unc::instance->characterBaseY = y;
}

void HelperUnc::onClose(engine::Ref*, TouchType type)
{
    if (isTouchEnd(type) && closeCallback) closeCallback();
}

void HelperUnc::setCloseCallback(const std::function<void()>& callback)
{
    closeCallback = callback;
    // To be called before show and bubbleRectFor, since bubbleHeightFor reads this visibility.
    if (closeButton != nullptr) closeButton->setVisible(static_cast<bool>(callback));
}

void HelperUnc::setText(const std::string& newText)
{
    text = newText;
    if (label == nullptr) return;
    label->setTextAreaSize(engine::Size(helper_unc::kLabelWidth, 0.0f));
    label->setString(text);
}

// The order matters: the bubble node's x and y must both be set before animateIn, which reads them
// as the place where the entrance ends.
void HelperUnc::show(int entrance, int bubbleSize, bool flipped, float groupX, float bubbleX, float groupDy,
                     float bubbleDy)
{
    // Shown again while on screen: the earlier entrance stops.
    removeFromParent();
    if (character != nullptr) {
        character->setPosition(characterHome);
        character->setFlippedX(flipped);
    }
    if (bubble != nullptr) {
        bubble->loadTexture(flipped ? "dialogPanelFlip.png" : "dialogPanel.png", engine::ui::TextureResType::PLIST);
    }
    if (sayNode != nullptr) sayNode->setPositionY(bubbleBaseY + bubbleDy);
    if (bubble != nullptr && bubbleSize >= 0 && bubbleSize <= 3) {
        const float height = bubbleHeightFor(bubbleSize);
        bubble->setContentSize(engine::Size(helper_unc::kBubbleWidth, height));
        // Heights count from the bubble's lower edge: size 2 without a close button is 207 high,
        // which puts the label at 187.
        if (label != nullptr) label->setPositionY(height - helper_unc::kLabelTopGap);
        if (closeButton != nullptr) {
            // The close button stands in the bubble's top right corner, right of the text's
            // column, so it never covers the first line.
            const engine::Size button = closeButton->getBoundingBox().size;
            // The text column is taken as centred in the bubble, so its right edge is at (350 +
            // 298) / 2 = 324. A button 40 wide then has its centre at 324 + 20 + 4 = 348.
            const float textRight = (helper_unc::kBubbleWidth + helper_unc::kLabelWidth) / 2.0f;
            closeButton->setPosition(engine::Vec2(textRight + button.width / 2.0f + helper_unc::kCloseGap,
                                                  height - button.height / 2.0f - helper_unc::kCloseGap));
        }
    }
    shown = true;
    if (group != nullptr) group->setPosition(engine::Vec2(groupX, characterBaseY + groupDy));
    if (sayNode != nullptr) sayNode->setPositionX(bubbleX);
    if (entrance == kPop || entrance == kRise) {
        animateIn(entrance);
    } else if ((entrance == kFromLeft || entrance == kFromRight) && character != nullptr) {
        // From the left the character starts at x -200 and moves by +200, from the right the
        // reverse; both end at x 0 in the group.
        const float side = entrance == kFromLeft ? -1.0f : 1.0f;
        character->setPositionX(side * helper_unc::kWalkIn);
        character->runAction(engine::MoveBy::create(helper_unc::kWalkSeconds,
                                                    engine::Vec2(-side * helper_unc::kWalkIn, 0.0f)));
        animateIn(entrance);
    }
    if (Tutorial* tutorial = Tutorial::getInstance()) tutorial->addChild(this, helper_unc::kZOrder);
}

float HelperUnc::bubbleHeightFor(int bubbleSize) const
{
    // Matches show, which leaves the bubble's size alone for such a value.
    if (bubbleSize < 0 || bubbleSize > 3) return bubble != nullptr ? bubble->getContentSize().height : 0.0f;
    // The bubble is lower when it has no close button to make room for.
    const bool withClose = closeButton != nullptr && closeButton->isVisible();
    const float low = withClose ? 80.0f : 130.0f;
    const float high = withClose ? 35.0f : 85.0f;
    // Sizes 0 and 1 give 212 with the close button and 162 without it; sizes 2 and 3 give 257 and
    // 207.
    return helper_unc::kBubbleFullHeight - (bubbleSize <= 1 ? low : high);
}

// Repeats the placement sums of show without moving anything, so a change to either must be made
// in both. It relies on the bubble node having settled at full scale.
engine::Rect HelperUnc::bubbleRectFor(int bubbleSize, float groupX, float bubbleX, float groupDy, float bubbleDy) const
{
    const float height = bubbleHeightFor(bubbleSize);
    const engine::Vec2 anchor = bubble != nullptr ? bubble->getAnchorPoint() : engine::Vec2(0.5f, 0.0f);
    const engine::Vec2 bubbleAt = bubble != nullptr ? bubble->getPosition() : engine::Vec2::ZERO;
    // With groupX 320, bubbleX 0, the bubble at x 0 in its node and a centred anchor, the left
    // edge is 320 - 175 = 145.
    const float x = groupX + bubbleX + bubbleAt.x - anchor.x * helper_unc::kBubbleWidth;
    const float y = characterBaseY + groupDy + bubbleBaseY + bubbleDy + bubbleAt.y - anchor.y * height;
    return engine::Rect(x, y, helper_unc::kBubbleWidth, height);
}

void HelperUnc::animateIn(int entrance)
{
    if (character == nullptr || sayNode == nullptr) return;
    using namespace helper_unc;
    if (entrance == kPop) {
        character->setScale(0.01f);
        sayNode->setScaleY(kClosedBubble);
        character->runAction(engine::ScaleTo::create(kAppear, characterScale));
        // The wait equals the character's growing time, so the bubble unfolds only once the
        // character has its full size.
        sayNode->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kAppear),
                                                                  engine::ScaleTo::create(kAppear, 1.0f)));
        return;
    }
    // bindChildren leaves the bubble closed, and a kPop cut short leaves both nodes part-grown;
    // without this reset the bubble could slide in unseen.
    sayNode->setScale(1.0f);
    character->setScale(characterScale);
    const engine::Vec2 p = sayNode->getPosition();
    engine::Vec2 overshoot(p.x, p.y + kOvershoot);
    if (entrance == kRise) {
        sayNode->setPositionY(-kOffscreen);
    } else if (entrance == kFromLeft) {
        sayNode->setPositionX(-kOffscreen);
        overshoot = engine::Vec2(p.x + kOvershoot, p.y);
    } else {
        sayNode->setPositionX(p.x + kOffscreen);
        overshoot = engine::Vec2(p.x - kOvershoot, p.y);
    }
    // Takes 1.2 seconds: 0.5 waiting, 0.5 to a point 30 past the resting place, 0.2 back. With p.y
    // 450, kRise goes from -700 to 480 and then to 450. The last move names p itself, so the
    // bubble ends exactly where show placed it.
    sayNode->runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::DelayTime::create(kAppear), engine::MoveTo::create(kAppear, overshoot),
        engine::MoveTo::create(kSettle, p)}));
}

void HelperUnc::hide()
{
    if (!shown) return;
    shown = false;
    removeFromParent();
}

}  // namespace game
