/*
 * Holds an animation's frames together with their summed delay units, from which the duration is
 * derived. The factories pass their arguments to an init method on a new object, and both init
 * methods add to a total that starts at 0, so an object is meant to be initialised once.
 */
#include "2d/Animation.h"

#include "2d/AnimationFrame.h"
#include "base/Ref.h"
#include "2d/SpriteFrame.h"

namespace engine {

Animation* Animation::create()
{
    return createWithInitializer<Animation>([](Animation* a) { return a->initWithSpriteFrames({}, 0, 1); });
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops)
{
    return createWithInitializer<Animation>(
        [&](Animation* a) { return a->initWithSpriteFrames(frames, delay, loops); });
}

Animation* Animation::create(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                             unsigned int loops)
{
    return createWithInitializer<Animation>(
        [&](Animation* a) { return a->initWithAnimationFrames(animationFrames, delayPerUnit, loops); });
}

Animation::~Animation() = default;

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay,
                                     unsigned int loops)
{
    _delayPerUnit = delay;
    _loops = loops;
    // Goes through addSpriteFrame so that the frame list and the total grow together: three sprite
    // frames give a total of 3 units.
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& animationFrames,
                                        float delayPerUnit, unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    _frames = animationFrames;
    for (AnimationFrame* frame : _frames) _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    AnimationFrame* animationFrame = AnimationFrame::create(frame, 1, ValueMap());
    // Leaving before either change keeps the total in step with the list when no frame could be
    // made.
    if (!animationFrame) return;
    _frames.pushBack(animationFrame);
    _totalDelayUnits += 1;
}

Animation* Animation::clone() const
{
    // create sums the delay units afresh, so the copy's total follows the frames' present delays
    // even if they were changed after this animation added them up.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    if (copy) copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

}  // namespace engine
