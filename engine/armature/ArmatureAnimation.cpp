/*
 * Plays the movements of one armature and reports their progress to listeners. play() picks a
 * movement, sets the clock inherited from ProcessBase and starts a tween for each bone that has
 * frames in it. update() then steps the clock and the tweens, and updateHandler() moves _loopType
 * from the lead-in to the movement itself and on to its end or next round. Events are queued while
 * this goes on and delivered only once the stepping is over. A list of movements advances when the
 * current one completes.
 */
#include "armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "armature/Armature.h"
#include "armature/ArmatureDataModel.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"

namespace engine::studio {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    return createAutoreleased<ArmatureAnimation>(armature);
}

// _armature is not released, since init() stored it without retaining it: the armature owns the
// animation, and a reference back would keep both alive.
ArmatureAnimation::~ArmatureAnimation()
{
    if (_animationData) _animationData->release();
    if (_userObject) _userObject->release();
}

bool ArmatureAnimation::init(Armature* armature)
{
    _armature = armature;
    _tweenList.clear();
    return true;
}

// The effective speed is this scale times the movement's own: 2 with a movement scale of 0.5 gives
// 1. Nested armatures receive that product as their speed scale and multiply it by their own
// movement's scale in turn.
void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == _speedScale) return;
    _speedScale = speedScale;
    _processScale = _movementData ? _speedScale * _movementData->scale : _speedScale;
    if (!_armature) return;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(_processScale);
        if (Armature* child = bone->getChildArmature()) child->getAnimation()->setSpeedScale(_processScale);
    }
}

void ArmatureAnimation::pause()
{
    for (Tween* tween : _tweenList) tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _tweenList) tween->resume();
    ProcessBase::resume();
}

// Unlike pause(), this empties _tweenList, so resume() reaches no tween until play() has filled
// the list again.
void ArmatureAnimation::stop()
{
    for (Tween* tween : _tweenList) tween->stop();
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    assignRetained(_animationData, data);
}

int ArmatureAnimation::getMovementCount() const
{
    return _animationData ? _animationData->getMovementCount() : 0;
}

void ArmatureAnimation::setUserObject(Ref* userObject)
{
    assignRetained(_userObject, userObject);
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop)
{
    // 1-2. The movement of that name.
    if (movementName.empty() || !_animationData) return;
    _movementData = _animationData->getMovement(movementName);
    if (!_movementData) return;
    // 3. Its length, name and speed.
    _rawDuration = _movementData->duration;
    _movementID = movementName;
    _processScale = _speedScale * _movementData->scale;
    // 4. The movement's own values where the caller leaves them.
    if (durationTo == -1) durationTo = _movementData->durationTo;
    const int durationTween = _movementData->durationTween == 0 ? _rawDuration : _movementData->durationTween;
    const int tweenEasing = _movementData->tweenEasing;
    // A negative loop means the movement's own flag, while 0 and positive values override it.
    if (loop < 0) loop = _movementData->loop ? 1 : 0;
    // 5-7. The clock.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // Set after ProcessBase::play() so that this choice of _loopType stands. It is the state from
    // which updateHandler() starts.
    if (_rawDuration == 0) {
        _loopType = SINGLE_FRAME;
    } else {
        _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
        _durationTween = durationTween;
    }
    // 8-9. The bones' tweens.
    startBoneTweens(durationTo, durationTween, loop, tweenEasing);
    // 10. First-frame values and events queued so far.
    if (_armature) _armature->update(0);
}

// Rebuilds _tweenList from the bones that have frames in the movement, so pause(), stop() and
// update() touch only those. The others are set to display index -1 and their tweens stopped,
// unless the bone is marked to ignore missing movement data and so keeps its current state.
void ArmatureAnimation::startBoneTweens(int durationTo, int durationTween, int loop, int tweenEasing)
{
    _tweenList.clear();
    if (!_armature) return;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        MovementBoneData* boneData = _movementData->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (boneData && !boneData->frameList.empty()) {
            _tweenList.pushBack(tween);
            boneData->duration = static_cast<float>(_movementData->duration);
            tween->play(boneData, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(_processScale);
            if (Armature* child = bone->getChildArmature()) child->getAnimation()->setSpeedScale(_processScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    if (!_animationData || index < 0 || index >= _animationData->getMovementCount()) return;
    play(_animationData->movementNames[static_cast<std::size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop)
{
    _movementList = names;
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    updateMovementList();
}

// Indexes out of range are dropped rather than ending the list: with three movements, 0, 7 and 2
// play the first and the third.
void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    for (int index : indexes) {
        if (_animationData && index >= 0 && index < _animationData->getMovementCount()) {
            names.push_back(_animationData->movementNames[static_cast<std::size_t>(index)]);
        }
    }
    playWithNames(names, durationTo, loop);
}

// Starts the next movement of the list, first for playWithNames() and later from updateHandler()
// at each completion. Three looping names use the indexes 0, 1, 2 and then (2 + 1) % 3 = 0;
// without looping the index stops at 3 and nothing more starts. Each is played with loop 0,
// because a looping movement would not complete and the list would stand still.
void ArmatureAnimation::updateMovementList()
{
    if (!_onMovementList || _movementList.empty()) return;
    if (_movementListLoop) {
        if (_movementIndex >= _movementList.size()) _movementIndex = 0;
        // Copied because play() can deliver events, and a listener may replace _movementList
        // meanwhile.
        const std::string name = _movementList[_movementIndex];
        _movementIndex = (_movementIndex + 1) % static_cast<unsigned>(_movementList.size());
        play(name, _movementListDurationTo, 0);
    } else if (_movementIndex < _movementList.size()) {
        const std::string name = _movementList[_movementIndex++];
        play(name, _movementListDurationTo, 0);
    }
    // play() clears this flag so that a direct call ends the list; here it has to be set again for
    // the list to go on.
    _onMovementList = true;
}

// Jumps the clock and the tweens to one frame with _ignoreFrameEvent raised, then restores the
// flag's earlier value. The update with no time passing shows the new pose at once instead of at
// the next frame.
void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!_movementData || frameIndex < 0 || frameIndex >= _movementData->duration) return;
    const bool ignoreFrameEvent = _ignoreFrameEvent;
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isComplete = _isPause = false;
    gotoFrame(frameIndex);
    // A movement of one frame has no span to divide: it stands at its start.
    _currentPercent = safeRatio(static_cast<float>(_curFrameIndex), static_cast<float>(_movementData->duration - 1));
    // With _nextFrameIndex 10, a percent of 0.5 puts the clock at frame 5.
    _currentFrame = _nextFrameIndex * _currentPercent;
    for (Tween* tween : _tweenList) tween->gotoAndPlay(frameIndex);
    if (_armature) _armature->update(0);
    _ignoreFrameEvent = ignoreFrameEvent;
}

void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::update(float dt)
{
    ProcessBase::update(dt);
    // Steps a copy of the list, which stays valid if _tweenList changes on the way. Listeners are
    // called only after this loop.
    for (Tween* tween : Vector<Tween*>(_tweenList)) tween->update(dt);
    deliverEvents();
}

void ArmatureAnimation::deliverEvents()
{
    if (_frameEventQueue.empty() && _movementEventQueue.empty()) return;
    // Receivers may drop the armature, or an armature that shows it through one of its bones
    // (whose update is running this one): each lives to the end of the frame.
    for (Armature* armature = _armature; armature;
         armature = armature->getParentBone() ? armature->getParentBone()->getArmature() : nullptr) {
        armature->retain();
        armature->autorelease();
    }
    // A receiver may build the armature afresh, replacing this animation: it lives to the end of
    // the delivery and delivers nothing more once replaced.
    retain();
    const auto replaced = [this] { return _armature && _armature->getAnimation() != this; };
    while (!_frameEventQueue.empty() && !replaced()) {
        const FrameEvent event = _frameEventQueue.front();
        // Taken off the queue before the listener runs: a listener that calls play() gets back
        // into deliverEvents() through the armature's update, and would otherwise receive the same
        // event again.
        _frameEventQueue.pop_front();
        _ignoreFrameEvent = true;
        // Called through a copy: a receiver may replace or remove itself while it runs.
        if (_frameEventListener) {
            const FrameEventListener listener = _frameEventListener;
            listener(event.bone, event.eventName, event.originFrameIndex, event.currentFrameIndex);
        }
        _ignoreFrameEvent = false;
    }
    while (!_movementEventQueue.empty() && !replaced()) {
        const MovementEvent event = _movementEventQueue.front();
        _movementEventQueue.pop_front();
        if (_movementEventListener) {
            const MovementEventListener listener = _movementEventListener;
            listener(event.armature, event.type, event.movementID);
        }
    }
    // May drop the last reference, so no member can be touched after it.
    release();
}

// Armature::removeBone() calls this before it lets go of the bone. Queued movement events stay, as
// they carry an armature and no bone.
void ArmatureAnimation::forgetBone(Bone* bone)
{
    _tweenList.eraseObject(bone->getTween());
    const auto ofBone = [bone](const FrameEvent& event) { return event.bone == bone; };
    _frameEventQueue.erase(std::remove_if(_frameEventQueue.begin(), _frameEventQueue.end(), ofBone),
                           _frameEventQueue.end());
}

// Without a listener the event is dropped, not stored, so a listener set later hears nothing of
// earlier frames. movementEvent() does the same.
void ArmatureAnimation::frameEvent(Bone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex)
{
    if (!_frameEventListener) return;
    _frameEventQueue.push_back({bone, eventName, originFrameIndex, currentFrameIndex});
}

void ArmatureAnimation::movementEvent(Armature* armature, MovementEventType type, const std::string& movementID)
{
    if (!_movementEventListener) return;
    _movementEventQueue.push_back({armature, type, movementID});
}

// Acts only when the current stretch is used up, that is at a percent of 1 or more, and picks the
// next state from _loopType.
void ArmatureAnimation::updateHandler()
{
    if (_currentPercent < 1) return;
    switch (_loopType) {
    case ANIMATION_NO_LOOP:
        _loopType = ANIMATION_MAX;
        // Time beyond the lead-in is carried into the movement: at 1.2 with _nextFrameIndex 5 one
        // frame is left over, which is 0.05 of a _durationTween of 20. If the rest still fills the
        // whole movement, the case ends here and ANIMATION_MAX handles the completion.
        _currentFrame = (_currentPercent - 1) * _nextFrameIndex;
        _currentPercent = safeRatio(_currentFrame, static_cast<float>(_durationTween));
        if (_currentPercent >= 1) break;
        _nextFrameIndex = _durationTween;
        movementEvent(_armature, MovementEventType::START, _movementID);
        break;
    case ANIMATION_MAX:
    case SINGLE_FRAME:
        _currentPercent = 1;
        _isComplete = true;
        _isPlaying = false;
        // Queued before updateMovementList(), which may start another movement and so change
        // _movementID.
        movementEvent(_armature, MovementEventType::COMPLETE, _movementID);
        updateMovementList();
        break;
    case ANIMATION_TO_LOOP_FRONT:
        _loopType = ANIMATION_LOOP_FRONT;
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        // A length of 0 is handled apart because fmod by zero yields NaN.
        _currentFrame = _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        movementEvent(_armature, MovementEventType::START, _movementID);
        break;
    default:
        // Keeps the overshoot so that rounds stay in time: frame 23 of 20 continues at 3.
        _currentFrame = _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _toIndex = 0;
        movementEvent(_armature, MovementEventType::LOOP_COMPLETE, _movementID);
        break;
    }
}

}  // namespace engine::studio
