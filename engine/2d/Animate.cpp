/*
 * Plays a frame animation as a timed action on a sprite. Initialisation turns the frames' delay
 * units into split times, fractions of one loop. update then maps the action's progress onto the
 * running loop and shows the frames that have come due, with _nextFrame marking where the next
 * step goes on. Starting, stepping, stopping and copying all read the animation, so a successful
 * initWithAnimation has to come first.
 */
#include "2d/Animate.h"

#include "2d/Animation.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Log.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* const Animate::kFrameDisplayedEventName = "CCAnimationFrameDisplayedNotification";

Animate* Animate::create(Animation* animation)
{
    return createWithInitializer<Animate>([=](Animate* action) { return action->initWithAnimation(animation); });
}

Animate::Animate() = default;

Animate::~Animate()
{
    safeRelease(_animation);
    safeRelease(_frameToRestore);
    safeRelease(_frameDisplayedEvent);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        log("Animate: no animation to play");
        return false;
    }
    const float oneLoop = animation->getDuration();
    // A negative delay per unit plays like a delay of 0: every frame at once, ending on the last.
    initWithDuration(std::max(oneLoop * static_cast<float>(animation->getLoops()), 0.0f));
    _nextFrame = 0;
    setAnimation(animation);
    safeRelease(_frameToRestore);
    _executedLoops = 0;

    // A frame's split time is the share of the loop that the frames before it take.
    _splitTimes.clear();
    _splitTimes.reserve(animation->getFrames().size());
    float accumulated = 0.0f;
    const float unit = oneLoop / animation->getTotalDelayUnits();
    for (AnimationFrame* frame : animation->getFrames()) {
        // Pushed before this frame's own delay is added, so the first frame falls at 0. Delay
        // units 1, 2, 1 at 0.5 s give a loop of 2 s and split times 0, 0.25 and 0.75.
        _splitTimes.push_back(accumulated * unit / oneLoop);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation) { assignRetained(_animation, animation); }

// The copied animation still shares its frame objects with this one, whereas reverse clones them.
Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const
{
    const auto& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        AnimationFrame* copy = (*it)->clone();
        if (!copy) break;
        reversed.pushBack(copy);
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation) return nullptr;
    // Animation::create takes no restore flag, so it is carried over separately.
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    safeRelease(_frameToRestore);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (target && !sprite) log("Animate: the target is not a sprite; no frame will be shown");
    if (sprite && _animation->getRestoreOriginalFrame()) assignRetained(_frameToRestore, sprite->getSpriteFrame());
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // The remembered frame is checked as well as the flag: a flag switched on after the start
    // leaves nothing to put back.
    if (_animation->getRestoreOriginalFrame() && sprite && _frameToRestore) sprite->setSpriteFrame(_frameToRestore);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    // Progress 1 is left unscaled. With two loops it would become 2, wrap to 0 and start the
    // frames over; kept at 1, it shows what is left of the last loop and ends on the last frame.
    if (t < 1.0f) {
        t *= static_cast<float>(_animation->getLoops());
        // A new loop starts its frames again from the first. A slow frame may skip whole
        // loops: the count catches up at once, so the running loop starts only once.
        const unsigned loop = static_cast<unsigned>(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    // The animation can be replaced or gain frames after the split times were worked out, so the
    // shorter list bounds the index into both.
    const std::size_t frameCount = std::min(_animation->getFrames().size(), _splitTimes.size());
    for (std::size_t i = _nextFrame; i < frameCount; ++i) {
        // With a delay of 0 the split times are 0/0, not a number; this comparison is then false
        // and no frame is held back.
        if (_splitTimes[i] > t) break;
        const bool posted = showFrame(i);
        _nextFrame = i + 1;
        // A listener of the event may have stopped this animation: it ends on this frame.
        if (posted && stoppedDuringStep()) break;
    }
}

bool Animate::showFrame(std::size_t index)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return false;
    AnimationFrame* frame = _animation->getFrames().at(index);
    sprite->setSpriteFrame(frame->getSpriteFrame());
    const ValueMap& userInfo = frame->getUserInfo();
    if (userInfo.empty()) return false;
    if (!_frameDisplayedEvent) _frameDisplayedEvent = new EventCustom(kFrameDisplayedEventName);
    // The info is one member reused for every event and points at the frame's own map, so a
    // listener must copy what it wants to keep.
    _frameDisplayedInfo.target = _target;
    _frameDisplayedInfo.userInfo = &userInfo;
    _frameDisplayedEvent->setUserData(&_frameDisplayedInfo);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
    return true;
}

}  // namespace engine
