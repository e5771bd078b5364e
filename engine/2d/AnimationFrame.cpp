/*
 * Pairs a retained sprite frame with its delay units and user info; create and clone both end in
 * initWithSpriteFrame, which fills in a new object.
 */
#include "2d/AnimationFrame.h"

#include "base/Ref.h"
#include "2d/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits,
                                       const ValueMap& userInfo)
{
    return createWithInitializer<AnimationFrame>([&](AnimationFrame* frame) {
        return frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    });
}

AnimationFrame::~AnimationFrame()
{
    safeRelease(_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits,
                                         const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    assignRetained(_spriteFrame, frame);
}

AnimationFrame* AnimationFrame::clone() const
{
    // A frame without a picture is copied as one without a picture. The user info is stored by
    // value, so later changes to either map do not reach the other.
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

}  // namespace engine
