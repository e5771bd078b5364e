/*
 * Wraps a node in a centred container and animates the container, so the content keeps its own
 * scale. The set-up ends by starting one action sequence: a pop-up with a rise, followed by
 * removal or an endless pulse.
 */
#include "board/FloatingItem.h"

#include "board/FloatingWordsLayer.h"

#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"

#include <new>

namespace game {

namespace {
namespace floating_item {

constexpr float kStartScale = 0.15f;
constexpr float kEaseRate = 3.0f;
constexpr float kPulseScale = 1.08f;
constexpr float kPulseSeconds = 0.3f;

}  // namespace floating_item
}  // namespace

FloatingItem::FloatingItem(engine::Node* content, int rise, bool removeWhenDone)
    : content(content), rise(rise), removeWhenDone(removeWhenDone)
{
}

FloatingItem* FloatingItem::create(engine::Node* content, float x, float y, int rise, bool removeWhenDone,
                                   float duration)
{
    if (content == nullptr) return nullptr;
    auto* item = new (std::nothrow) FloatingItem(content, rise, removeWhenDone);
    if (item == nullptr || !item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    // The item takes the content's unscaled size, which centres the content and also serves as the
    // rise when none is given.
    const engine::Size size = content->getContentSize();
    item->setContentSize(size);
    item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    content->removeFromParent();
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    content->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    item->addChild(content);
    item->setPosition(engine::Vec2(x, y));
    // Without a live layer nothing retains the item, and it goes with the autorelease pool.
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) layer->addChild(item);
    item->animate(duration);
    return item;
}

void FloatingItem::animate(float duration)
{
    using namespace floating_item;
    // 1. Rise by the given distance, or by the item's own height.
    if (rise == 0) rise = static_cast<int>(getContentSize().height);
    // 2.-3. Pop up from a small scale while rising, both easing out.
    setScale(kStartScale);
    // The scale takes half the duration and the rise all of it: over 1.3 seconds the item reaches
    // full size at 0.65 and keeps rising.
    auto* popUp = engine::Spawn::createWithTwoActions(
        engine::EaseOut::create(engine::ScaleTo::create(duration / 2.0f, FloatingItem::kPoppedScale), kEaseRate),
        engine::EaseOut::create(engine::MoveBy::create(duration, engine::Vec2(0.0f, static_cast<float>(rise))),
                                kEaseRate));
    // 4. Then go, or pulse for ever.
    engine::FiniteTimeAction* after = nullptr;
    if (removeWhenDone) {
        after = engine::CallFunc::create([this] { removeFromParent(); });
    } else {
        after = engine::CallFunc::create([this] {
            // ScaleBy multiplies the current scale, so the pulse runs from 0.62 to about 0.67, and
            // its reverse brings it back without drift. It starts from a callback because an
            // endless action cannot be a step of a finite sequence.
            auto* grow = engine::EaseInOut::create(engine::ScaleBy::create(kPulseSeconds, kPulseScale), kEaseRate);
            runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(grow, grow->reverse())));
        });
    }
    runAction(engine::Sequence::createWithTwoActions(popUp, after));
}

}  // namespace game
