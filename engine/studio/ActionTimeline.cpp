/*
 * Plays keyframe tracks on a node tree by turning elapsed time into whole frame indices. Starting
 * the action binds the tracks to nodes by action tag; after that step() advances the clock and
 * hands each newly reached frame to the tracks, then to the frame-end callbacks and the last-frame
 * listener. The tracks are held twice, in a flat list used for playback and in a map by tag used
 * for binding, and both must stay in agreement. Listeners may move playback from inside a step,
 * which a jump counter detects so that the interrupted step gives way.
 */
#include "studio/ActionTimeline.h"

#include <cmath>

#include "scene/Node.h"
#include "studio/ComExtensionData.h"

namespace engine::studio::timeline {

ActionTimeline* ActionTimeline::create() { return createAutoreleased<ActionTimeline>(); }

ActionTimeline::ActionTimeline() = default;

ActionTimeline::~ActionTimeline()
{
    // A track can outlive this action if something else holds a reference, so its back pointer is
    // cleared here.
    for (Timeline* timeline : _timelineList) timeline->setActionTimeline(nullptr);
}

ActionTimeline* ActionTimeline::clone() const
{
    ActionTimeline* copy = ActionTimeline::create();
    if (copy == nullptr) return nullptr;
    copy->setDuration(_duration);
    copy->setTimeSpeed(_timeSpeed);
    // The copy gets its own clones of the tracks, plus the clips with their end callbacks.
    // Listeners, callbacks added directly for a frame, and the playback position stay behind.
    for (const auto& entry : _timelineMap) {
        for (Timeline* timeline : entry.second) copy->addTimeline(timeline->clone());
    }
    for (const auto& entry : _animationInfos) copy->addAnimationInfo(entry.second);
    return copy;
}

void ActionTimeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    if (target == nullptr) return;
    // Replaces any tag set on the action earlier.
    setTag(target->getTag());
    bindTree(target);
}

void ActionTimeline::bindTree(Node* node)
{
    bindNode(node);
    for (Node* child : node->getChildren()) bindTree(child);
}

// Nodes without extension data, or whose action tag has no tracks, are left unbound.
void ActionTimeline::bindNode(Node* node)
{
    auto* data = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME));
    if (data == nullptr) return;
    const auto entry = _timelineMap.find(data->getActionTag());
    if (entry == _timelineMap.end()) return;
    const Vector<Timeline*> timelines = entry->second;
    for (Timeline* timeline : timelines) timeline->setNode(node);
}

void ActionTimeline::step(float dt)
{
    // 1. Only while playing something.
    if (!_playing || _timelineMap.empty() || _duration == 0) return;
    // 2. Advance the clock.
    _time += static_cast<double>(dt * _timeSpeed);
    // 3. No new frame yet.
    const double currentTime = static_cast<double>(_currentFrame) * kFrameInterval;
    // The clock has to differ from the current frame by a full interval: from frame 10, a clock at
    // 10.4 frames waits, while 11.2 moves to frame 11.
    if (static_cast<float>(std::fabs(_time - currentTime)) < kFrameInterval) return;
    // 4-5. Inside the range: step to the frame reached.
    const auto endOffset = static_cast<float>(_time - static_cast<double>(_endFrame) * kFrameInterval);
    const unsigned jumps = _jumps;
    // The end frame gets a full interval on screen. With an end frame of 20, a clock at 20.5
    // frames still lands here and reports the last frame; 21.3 goes on to the loop-or-stop part.
    if (endOffset < kFrameInterval) {
        _currentFrame = static_cast<int>(_time / static_cast<double>(kFrameInterval));
        stepToFrame(_currentFrame);
        // A frame-event listener that moved playback ends the step where it put it.
        if (_jumps != jumps) return;
        emitFrameEndCallbacks(_currentFrame);
        if (endOffset >= 0) emitLastFrame();
        return;
    }
    // 6. Past the end: loop or stop on the end frame.
    _playing = _loop;
    if (_loop) {
        // A long step past the end still passes the event frames up to the end of this pass.
        if (_currentFrame < _endFrame) {
            stepToFrame(_endFrame);
            if (_jumps != jumps) return;
        }
        // The overshoot is dropped: the next pass begins exactly on the start frame.
        gotoFrameAndPlay(_startFrame, _endFrame, true);
        return;
    }
    _time = static_cast<double>(_endFrame) * kFrameInterval;
    // When a normal step already reached the end frame, its callbacks have run, so they are not
    // repeated on stopping.
    if (_currentFrame != _endFrame) {
        _currentFrame = _endFrame;
        stepToFrame(_endFrame);
        if (_jumps != jumps) return;
        emitFrameEndCallbacks(_endFrame);
        emitLastFrame();
    }
}

void ActionTimeline::emitLastFrame()
{
    // A copy: the listener may clear or replace itself while it runs.
    const std::function<void()> listener = _lastFrameListener;
    if (listener) listener();
}

// An unknown name leaves the current playback as it is.
void ActionTimeline::play(const std::string& name, bool loop)
{
    const auto found = _animationInfos.find(name);
    if (found == _animationInfos.end()) return;
    gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// The other overloads end up here. Playback begins at currentFrameIndex, but later rounds of a
// loop begin at startIndex: with 0, 20, 5 and looping, it runs from 5 to 20, then from 0 to 20.
void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    _startFrame = startIndex;
    _endFrame = endIndex;
    _currentFrame = currentFrameIndex;
    _loop = loop;
    _time = static_cast<double>(static_cast<float>(_currentFrame) * kFrameInterval);
    resume();
    gotoFrame(_currentFrame);
}

// The start of the range moves too, while the end frame is kept, so setCurrentFrame() then refuses
// frames before startIndex.
void ActionTimeline::gotoFrameAndPause(int startIndex)
{
    _startFrame = _currentFrame = startIndex;
    _time = static_cast<double>(static_cast<float>(_currentFrame) * kFrameInterval);
    pause();
    gotoFrame(_currentFrame);
}

// Moves only the clock; the tracks keep their state until a later step reaches a new frame. Frames
// outside the current range are ignored.
void ActionTimeline::setCurrentFrame(int frameIndex)
{
    if (frameIndex < _startFrame || frameIndex > _endFrame) return;
    _currentFrame = frameIndex;
    _time = static_cast<double>(static_cast<float>(_currentFrame) * kFrameInterval);
}

void ActionTimeline::gotoFrame(int frameIndex)
{
    if (_target == nullptr) return;
    // Tells a step() or stepToFrame() still running further up the call stack that its frame is
    // outdated.
    ++_jumps;
    const Vector<Timeline*> timelines = _timelineList;
    for (Timeline* timeline : timelines) timeline->gotoFrame(frameIndex);
}

void ActionTimeline::stepToFrame(int frameIndex)
{
    const unsigned jumps = _jumps;
    const Vector<Timeline*> timelines = _timelineList;
    for (Timeline* timeline : timelines) {
        // Going on after a jump would put the remaining tracks back on the old frame.
        timeline->stepToFrame(frameIndex);
        // A frame-event listener jumped elsewhere: every track is already there.
        if (_jumps != jumps) return;
    }
}

// The tag is read again on removal, so it must not change while the track is held here. A track
// added after the start stays unbound until bindNode() runs for its node.
void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (timeline == nullptr) return;
    Vector<Timeline*>& entry = _timelineMap[timeline->getActionTag()];
    if (entry.contains(timeline)) return;
    _timelineList.pushBack(timeline);
    entry.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline)
{
    if (timeline == nullptr) return;
    const auto found = _timelineMap.find(timeline->getActionTag());
    if (found == _timelineMap.end() || !found->second.contains(timeline)) return;
    // Erasing may drop the last references, so this one keeps the track alive until its back
    // pointer is cleared.
    timeline->retain();
    found->second.eraseObject(timeline);
    _timelineList.eraseObject(timeline);
    timeline->setActionTimeline(nullptr);
    timeline->release();
}

// The first clip of a name wins; remove it before adding another. Its end callback is keyed by the
// clip name, so clips ending on the same frame don't displace each other.
void ActionTimeline::addAnimationInfo(const AnimationInfo& info)
{
    if (_animationInfos.count(info.name) != 0) return;
    _animationInfos[info.name] = info;
    addFrameEndCallback(info.endIndex, info.name, info.clipEndCallBack);
}

void ActionTimeline::removeAnimationInfo(const std::string& name)
{
    const auto found = _animationInfos.find(name);
    if (found == _animationInfos.end()) return;
    removeFrameEndCallback(found->second.endIndex, name);
    _animationInfos.erase(found);
}

bool ActionTimeline::hasAnimationInfo(const std::string& name) const
{
    return _animationInfos.count(name) != 0;
}

// Throws std::out_of_range for an unknown name, so ask hasAnimationInfo() first.
const AnimationInfo& ActionTimeline::getAnimationInfo(const std::string& name) const
{
    return _animationInfos.at(name);
}

void ActionTimeline::setAnimationEndCallback(const std::string& name,
                                             const std::function<void()>& callback)
{
    const auto found = _animationInfos.find(name);
    if (found == _animationInfos.end()) return;
    found->second.clipEndCallBack = callback;
    // An empty callback clears the clip's end callback (adding one ignores an empty callback).
    if (!callback) {
        removeFrameEndCallback(found->second.endIndex, name);
        return;
    }
    addFrameEndCallback(found->second.endIndex, name, callback);
}

void ActionTimeline::addFrameEndCallback(int frameIndex, const std::string& key,
                                         const std::function<void()>& callback)
{
    if (!callback) return;
    _frameEndCallbacks[frameIndex][key] = callback;
}

void ActionTimeline::removeFrameEndCallback(int frameIndex, const std::string& key)
{
    const auto found = _frameEndCallbacks.find(frameIndex);
    if (found == _frameEndCallbacks.end()) return;
    found->second.erase(key);
    if (found->second.empty()) _frameEndCallbacks.erase(found);
}

// Also drops the callbacks of clips ending on this frame, though each clip's info keeps its own,
// which clone() registers again.
void ActionTimeline::removeFrameEndCallbacks(int frameIndex) { _frameEndCallbacks.erase(frameIndex); }

void ActionTimeline::emitFrameEndCallbacks(int frameIndex)
{
    const auto found = _frameEndCallbacks.find(frameIndex);
    if (found == _frameEndCallbacks.end()) return;
    // Callbacks may add or remove entries while running; the copy keeps the iteration valid, and
    // one removed meanwhile still runs this time.
    const auto callbacks = found->second;
    for (const auto& entry : callbacks) entry.second();
}

void ActionTimeline::emitFrameEvent(Frame* frame)
{
    // A copy: the listener may clear or replace itself while it runs.
    const std::function<void(Frame*)> listener = _frameEventListener;
    if (listener) listener(frame);
}

}  // namespace engine::studio::timeline
