/*
 * Shows short messages in a single banner that is reused for each of them. `show` moves the banner
 * into the current scene and starts a fade in beside a timer; the timer calls `hideNow`, which
 * fades the banner out and detaches it. The banner's opacity cascades to its label and strip, so
 * one fade drives both. The file-level pointer owns the banner until the director is purged, and
 * the next `getInstance` then builds a new one.
 */
#include "screens/TipsTop.h"

#include "2d/DrawNode.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/GameDisplayScene.h"
#include "shell/Localization.h"
#include "base/Log.h"
#include "text/Label.h"

#include <new>

namespace game {

namespace {
namespace tips_top {

constexpr float kFontSize = 20.0f;
constexpr float kTextInset = 6.0f;
constexpr float kStripPadding = 12.0f;
const engine::Color4F kStripColour(0.6f, 0.6f, 0.6f, 0.7f);

TipsTop* instance = nullptr;

// The grey strip behind the text. A drawn polygon keeps the colour it was drawn with, so the
// strip draws itself again whenever the banner's opacity reaches it: it fades with the text.
class Strip : public engine::DrawNode {
public:
    static Strip* create(const engine::Size& size)
    {
        auto* strip = new (std::nothrow) Strip();
        if (strip == nullptr || !strip->init()) {
            delete strip;
            return nullptr;
        }
        strip->autorelease();
        strip->size = size;
        strip->redraw();
        return strip;
    }

    void updateDisplayedOpacity(std::uint8_t parentOpacity) override
    {
        // The base call comes first, because `redraw` reads the displayed opacity that it updates.
        engine::DrawNode::updateDisplayedOpacity(parentOpacity);
        redraw();
    }

private:
    void redraw()
    {
        // Without the clear, each opacity change would lay one more translucent polygon over the
        // last and the strip would darken.
        clear();
        const engine::Vec2 corners[] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        engine::Color4F fill = kStripColour;
        // Scales the strip's own alpha: a displayed opacity of 51 gives 0.7 * 51 / 255 = 0.14.
        fill.a *= static_cast<float>(getDisplayedOpacity()) / 255.0f;
        drawPolygon(corners, 4, fill, 0.0f, engine::Color4F(1, 1, 1, 1));
    }

    engine::Size size;
};

}  // namespace tips_top
}  // namespace

TipsTop* TipsTop::getInstance()
{
    if (tips_top::instance == nullptr) {
        auto* banner = new (std::nothrow) TipsTop();
        if (banner == nullptr) return nullptr;
        // The pointer keeps the reference from `new`, so `removeFromParent` detaches the banner
        // without destroying it; the purge hook releases it.
        tips_top::instance = banner;  // held for the run
        if (!banner->init()) engine::log("TipsTop: the banner could not be built");
        static bool purgeHooked = false;  // a new director (and GL context) needs a new banner
        // The flag outlives the banner, so one rebuilt after a purge does not add a second hook.
        if (!purgeHooked) {
            purgeHooked = true;
            engine::Director::addPurgeHook([] {
                if (tips_top::instance == nullptr) return;
                tips_top::instance->stopAllActions();
                tips_top::instance->removeFromParent();
                tips_top::instance->release();
                tips_top::instance = nullptr;
            });
        }
    }
    return tips_top::instance;
}

bool TipsTop::init()
{
    using namespace tips_top;
    if (!engine::Node::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setCascadeOpacityEnabled(true);
    // The "A" is a placeholder that gives the label one line's height to measure for the strip.
    label = engine::Label::createWithSystemFont("A", localizedFontFile(), kFontSize, engine::Size::ZERO,
                                                engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (label == nullptr) return false;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setAnchorPoint(engine::Vec2(0, 1));
    // The padding is twice the inset, which centres the line: text 24 high gives a strip of 36
    // with 6 free above and below.
    label->setPosition(engine::Vec2(0, visible.height - kTextInset));
    addChild(label);
    // The strip is as high as one line of text: a longer message overflows it downwards.
    stripHeight = label->getBoundingBox().size.height + kStripPadding;
    Strip* strip = Strip::create(engine::Size(visible.width, stripHeight));
    if (strip == nullptr) return false;
    strip->setPosition(engine::Vec2(0, visible.height - stripHeight));
    addChild(strip, -1);
    return true;
}

void TipsTop::show(const std::string& text)
{
    // A node has one parent at a time, and the banner may still hang in an earlier scene.
    removeFromParent();
    engine::Node* parent = nullptr;
    if (GameDisplayScene* display = GameDisplayScene::getInstance()) parent = display->getContentNode();
    if (parent == nullptr) parent = engine::Director::getInstance()->getRunningScene();
    // With no scene to hold it the message is dropped.
    if (parent == nullptr) return;
    parent->addChild(this, kZOrder);
    setVisible(true);
    if (label != nullptr) label->setString(text);
    setPosition(engine::Director::getInstance()->getVisibleOrigin());
    setOpacity(0);
    // Ends the previous message's timer or fade out, which would otherwise hide this one too
    // early.
    stopAllActions();
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.0f), engine::FadeIn::create(kFadeSeconds)));
    // Runs alongside the fade in: opaque at 0.3 seconds, `hideNow` at 2.0, detached at about 2.3.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kShowSeconds),
                                                     engine::CallFunc::create([this] { hideNow(); })));
}

void TipsTop::hideNow()
{
    // Cuts off a fade in still running, which would work against the fade out, and a pending timer
    // when called early.
    stopAllActions();
    runAction(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::FadeOut::create(kFadeSeconds), engine::CallFunc::create([this] { setVisible(false); }),
        engine::CallFunc::create([this] { removeFromParent(); })}));
}

}  // namespace game
