/*
 * Fades a node's opacity from the value read at the start to a target value, interpolated in each
 * update. The linked fades choose that target anew at every start: the start opacity of the fade
 * they reverse, or a default of 255 or 0. The reversed fade therefore has to start first, as its
 * start opacity is recorded only then.
 */
#include "action/FadeTo.h"

#include "scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    return createWithInitializer<FadeTo>([=](FadeTo* action) { return action->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!_target) return;
    _target->setOpacity(channelBetween(_fromOpacity, _toOpacity, t));
}

// ---- FadeIn and FadeOut -------------------------------------------------------------------------

LinkedFade::~LinkedFade() { safeRelease(_reverseAction); }

void LinkedFade::setReverseAction(FadeTo* linked) { assignRetained(_reverseAction, linked); }

void LinkedFade::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Overwrites the value given at creation. A node at 180 that was faded out returns to 180, not
    // 255, when the reverse runs.
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : defaultTargetOpacity();
    if (target) _fromOpacity = target->getOpacity();
}

FadeIn* FadeIn::create(float duration)
{
    return createWithInitializer<FadeIn>([=](FadeIn* action) { return action->initWithDuration(duration, 255); });
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* fade = FadeOut::create(_duration);
    // The new fade retains this one, which a const pointer would not allow; reverse() sets no link
    // back, so the two do not keep each other alive.
    if (fade) fade->setReverseAction(const_cast<FadeIn*>(this));
    return fade;
}

FadeOut* FadeOut::create(float duration)
{
    return createWithInitializer<FadeOut>([=](FadeOut* action) { return action->initWithDuration(duration, 0); });
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* fade = FadeIn::create(_duration);
    if (fade) fade->setReverseAction(const_cast<FadeOut*>(this));
    return fade;
}

}  // namespace engine
