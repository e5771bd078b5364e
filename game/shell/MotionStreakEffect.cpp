/*
 * Flies a plain, pictureless node along a straight line with a move action and copies its position
 * to the head picture and the ribbon on each update. Both are siblings of that node under the
 * effect, so either can be left out without disturbing the flight. When the move ends, a callback
 * removes the whole effect from its parent.
 */
#include "shell/MotionStreakEffect.h"

#include "shell/ArtLookup.h"

#include "board/BubbleField.h"

#include "2d/MotionStreak.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"
#include "storage/FileUtils.h"

#include <cmath>
#include <new>

namespace game {

namespace {
namespace motion_streak_effect {

struct Pictures {
    const char* head;
    const char* tail;
};

// Any variant other than 1 takes the first pair.
Pictures picturesFor(int variant)
{
    return variant == 1 ? Pictures{"streakContent2.png", "streakTail2.png"}
                        : Pictures{"streakContent1.png", "streakTail1.png"};
}

}  // namespace motion_streak_effect
}  // namespace

MotionStreakEffect* MotionStreakEffect::create(int tag, int variant, float fromX, float fromY, float toX, float toY)
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return nullptr;
    return createOn(field->getEffectNode(), tag, variant, fromX, fromY, toX, toY);
}

MotionStreakEffect* MotionStreakEffect::createOn(engine::Node* parent, int tag, int variant, float fromX,
                                                 float fromY, float toX, float toY)
{
    auto* effect = new (std::nothrow) MotionStreakEffect();
    if (effect == nullptr) return nullptr;
    if (!effect->init()) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    effect->effectTag = tag;
    // The shift of 33 leads from a cell's corner to its centre: corner (66, 0) starts the flight
    // at (99, 33).
    effect->start = engine::Vec2(fromX + 33.0f, fromY + 33.0f);
    effect->end = engine::Vec2(toX + 33.0f, toY + 33.0f);
    // Needs start and end already set, since it derives the positions, the angle and the move from
    // them.
    effect->build(variant);
    if (parent != nullptr) parent->addChild(effect);
    return effect;
}

void MotionStreakEffect::build(int variant)
{
    const motion_streak_effect::Pictures pictures = motion_streak_effect::picturesFor(variant);
    head = engine::Node::create();
    addChild(head);
    head->setPosition(start);
    content = ArtLookup::fileSprite(pictures.head);
    if (content != nullptr) {
        const float width = content->getContentSize().width;
        // Scales the picture to a width of 12 whatever its file size: one 48 wide gets 0.25. The
        // check avoids a division by zero.
        if (width > 0.0f) content->setScale(12.0f / width);
        // The factor turns radians into degrees. A flight towards +y gives 0 and leaves the
        // picture unturned; one towards +x gives 90.
        content->setRotation(90.0f - std::atan2(end.y - start.y, end.x - start.x) * 57.29578f);
        content->setAnchorPoint(engine::Vec2(0.5f, 0.45f));
        content->setPosition(start);
        addChild(content);
    }
    if (engine::FileUtils::getInstance()->isFileExist(pictures.tail)) {
        streak = engine::MotionStreak::create(1.5f, 2.0f, 12.0f, engine::Color3B::WHITE, pictures.tail);
    } else {
        ArtLookup::reportMissing("picture file", pictures.tail);
    }
    if (streak != nullptr) {
        streak->setPosition(start);
        addChild(streak);
    }
    // The sequence runs finish only after the move has reached the end point.
    head->runAction(engine::Sequence::createWithTwoActions(engine::MoveTo::create(kFlightSeconds, end),
                                                           engine::CallFunc::create([this] { finish(); })));
    scheduleUpdate();
}

void MotionStreakEffect::update(float delta)
{
    Node::update(delta);
    if (content != nullptr) content->setPosition(head->getPosition());
    if (streak != nullptr) streak->setPosition(head->getPosition());
}

void MotionStreakEffect::finish()
{
    // Holds the effect while the parent lets go of it, because this runs from an action on the
    // effect's own child. No member may be used after the release, which can delete the object.
    retain();
    removeFromParentAndCleanup(true);
    release();
}

}  // namespace game
