/*
 * Builds a node with one child sprite and runs a cached frame animation on it. A looping effect
 * stays until someone removes it; a one-shot one ends its action sequence in finish, which calls
 * the completion and detaches the node. Completion comes on a later frame, so the callback can
 * still be set after create returns.
 */
#include "shell/StarFallEffect.h"

#include "shell/ArtLookup.h"

#include "2d/Animate.h"
#include "2d/Animation.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"

#include <new>

namespace game {

StarFallEffect* StarFallEffect::create(const std::string&, const std::string& name, float x, float y,
                                       engine::Node* parent, bool loop)
{
    auto* effect = new (std::nothrow) StarFallEffect();
    if (effect == nullptr) return nullptr;
    if (!effect->init()) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    effect->animationName = name;
    effect->setPosition(engine::Vec2(x, y));
    effect->sprite = engine::Sprite::create();
    effect->addChild(effect->sprite);
    if (parent != nullptr) parent->addChild(effect);
    effect->play(loop);
    return effect;
}

void StarFallEffect::play(bool loop)
{
    engine::Animation* animation = ArtLookup::animation(animationName);
    if (animation != nullptr && !animation->getFrames().empty()) {
        // Shows the first frame at once instead of an empty sprite until the animation's first
        // step.
        sprite->setSpriteFrame(animation->getFrames().at(0)->getSpriteFrame());
    }
    if (loop) {
        if (animation != nullptr) sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        return;
    }
    // Without an animation a zero delay takes its place, so finish still runs.
    engine::FiniteTimeAction* once = animation != nullptr
                                         ? static_cast<engine::FiniteTimeAction*>(engine::Animate::create(animation))
                                         : engine::DelayTime::create(0.0f);
    sprite->runAction(engine::Sequence::createWithTwoActions(
        once, engine::CallFunc::create([this] { finish(); })));
}

void StarFallEffect::finish()
{
    // The callback or removeFromParent may drop the last reference; this one keeps the object
    // alive until the final line.
    retain();
    if (onComplete) onComplete();
    removeFromParent();
    release();
}

}  // namespace game
