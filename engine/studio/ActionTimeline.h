#pragma once

#include <functional>
#include <map>
#include <string>

#include "action/Action.h"
#include "base/Vector.h"
#include "studio/Timeline.h"

namespace engine::studio::timeline {

class Frame;

/// A named clip of a timeline: frames startIndex to endIndex, and what to call at its end.
struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(const std::string& otherName, int start, int end)
        : name(otherName), startIndex(start), endIndex(end)
    {
    }

    std::string name;
    int startIndex = 0;
    int endIndex = 0;
    std::function<void()> clipEndCallBack;
};

/// The animation of a layout file: its tracks bound to the nodes of the tree it runs on, stepped
/// at 60 frames per second times its speed, with named clips and frame-end callbacks. It never
/// finishes by itself.
class ActionTimeline : public Action {
public:
    /// Seconds per frame.
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    /// An empty timeline, autoreleased; null on allocation failure.
    static ActionTimeline* create();
    ActionTimeline();
    ~ActionTimeline() override;
    /// Nothing to prepare; true.
    virtual bool init() { return true; }

    /// A new stopped timeline with the same duration, speed, track clones and clips.
    ActionTimeline* clone() const override;
    /// No reverse: null.
    ActionTimeline* reverse() const override { return nullptr; }
    /// Never done: false.
    bool isDone() const override { return false; }
    /// Binds every track to the node of the tree carrying its action tag.
    void startWithTarget(Node* target) override;
    /// Advances playback by `dt` seconds times the speed.
    void step(float dt) override;

    /// Plays the named clip; nothing when there is no such clip.
    virtual void play(const std::string& name, bool loop);
    /// Plays from `startIndex` to the end, looping.
    virtual void gotoFrameAndPlay(int startIndex);
    /// Plays from `startIndex` to the duration.
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    /// Plays `startIndex` to `endIndex`.
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    /// Plays `startIndex` to `endIndex`, starting at `currentFrameIndex`.
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    /// Jumps to `startIndex` and pauses there (the end frame stays).
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }

    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    void setDuration(int duration) { _duration = duration; }
    int getDuration() const { return _duration; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    /// Moves the current frame when it lies in [start, end]; the tracks are not moved.
    void setCurrentFrame(int frameIndex);
    int getCurrentFrame() const { return _currentFrame; }
    bool isLooping() const { return _loop; }

    /// Adds a track once, filed under its action tag.
    void addTimeline(Timeline* timeline);
    /// Removes a track; its tag's entry stays.
    void removeTimeline(Timeline* timeline);
    const Vector<Timeline*>& getTimelines() const { return _timelineList; }

    /// Stores a clip unless the name exists, and registers its end callback.
    void addAnimationInfo(const AnimationInfo& info);
    /// Removes a clip and its end callback.
    void removeAnimationInfo(const std::string& name);
    bool hasAnimationInfo(const std::string& name) const;
    /// The stored clip; the name must exist (test with hasAnimationInfo first).
    const AnimationInfo& getAnimationInfo(const std::string& name) const;
    /// Sets the clip's end callback (an empty one clears it); nothing when there is no such clip.
    void setAnimationEndCallback(const std::string& name, const std::function<void()>& callback);

    /// Stores `callback` under (frame, key), replacing the same key; an empty one is ignored.
    void addFrameEndCallback(int frameIndex, const std::string& key,
                             const std::function<void()>& callback);
    void removeFrameEndCallback(int frameIndex, const std::string& key);
    void removeFrameEndCallbacks(int frameIndex);
    void clearFrameEndCallbacks() { _frameEndCallbacks.clear(); }

    /// Receives the frames of event key frames as playback reaches them.
    void setFrameEventCallFunc(const std::function<void(Frame*)>& listener) { _frameEventListener = listener; }
    void clearFrameEventCallFunc() { _frameEventListener = nullptr; }
    /// Called when stepping reaches the end frame.
    void setLastFrameCallFunc(const std::function<void()>& listener) { _lastFrameListener = listener; }
    void clearLastFrameCallFunc() { _lastFrameListener = nullptr; }

    /// Hands `frame` to the frame-event listener, when one is set.
    virtual void emitFrameEvent(Frame* frame);

protected:
    /// Jumps every track to `frameIndex`; nothing before the timeline has a target.
    virtual void gotoFrame(int frameIndex);
    /// Steps every track forward to `frameIndex`.
    virtual void stepToFrame(int frameIndex);
    /// Calls the frame's callbacks (a copy, in key order).
    void emitFrameEndCallbacks(int frameIndex);
    /// Calls the last-frame listener (a copy), when one is set.
    void emitLastFrame();

private:
    void bindNode(Node* node);
    void bindTree(Node* node);

    Vector<Timeline*> _timelineList;
    std::map<int, Vector<Timeline*>> _timelineMap;
    int _duration = 0;
    double _time = 0;
    float _timeSpeed = 1.0f;
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _loop = false;
    /// Counts the jumps of every track (gotoFrame), so a step sees a listener's jump.
    unsigned _jumps = 0;
    std::function<void(Frame*)> _frameEventListener;
    std::function<void()> _lastFrameListener;
    std::map<int, std::map<std::string, std::function<void()>>> _frameEndCallbacks;
    std::map<std::string, AnimationInfo> _animationInfos;
};

}  // namespace engine::studio::timeline
