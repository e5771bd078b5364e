#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "armature/ProcessBase.h"
#include "base/Vector.h"

namespace engine::studio {

class AnimationData;
class Armature;
class Bone;
class MovementData;
class Tween;

/// Kinds of movement events.
enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

/// The clock of a whole armature: plays movements by name or index (or lists of them),
/// drives one tween per bone that takes part, and queues and delivers frame and movement
/// events after each step.
class ArmatureAnimation : public ProcessBase {
public:
    /// Receives (armature, event type, movement name).
    using MovementEventListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
    /// Receives (bone, event name, key frame's index, frame position reached).
    using FrameEventListener = std::function<void(Bone*, const std::string&, int, int)>;

    /// A new animation for the armature (not retained by it); null on failure.
    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;

    /// Stores the armature and empties the tween list; true.
    virtual bool init(Armature* armature);

    /// Sets the caller's speed factor and passes the resulting scale to every bone's tween
    /// and child armature.
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }
    void setAnimationScale(float scale) { setSpeedScale(scale); }
    float getAnimationScale() const { return getSpeedScale(); }

    /// Plays the movement of that name; `durationTo` -1 and `loop` < 0 take the movement's
    /// own values. An empty or unknown name changes nothing (unknown: no movement is set).
    virtual void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    /// Plays the movement at `index` of the name list; nothing outside the list.
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void playByIndex(int index, int durationTo = -1, int loop = -1) { playWithIndex(index, durationTo, loop); }
    /// Plays the movements one after another (each once); with `loop`, starts over forever.
    virtual void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    /// The same with indexes of the name list (indexes outside it are skipped).
    virtual void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    /// Jumps to a frame of the current movement, skipping its transition; nothing outside it.
    virtual void gotoAndPlay(int frameIndex);
    /// gotoAndPlay, then pause.
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;
    /// Advances the clock and the tweens, then delivers queued frame events and movement events.
    void update(float dt) override;

    /// Sets the movements it can play (retained).
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    /// Number of movement names.
    int getMovementCount() const;
    /// Name of the movement playing (empty when none).
    const std::string& getCurrentMovementID() const { return _movementID; }
    /// The movement being played, or null.
    MovementData* getMovementData() const { return _movementData; }
    /// The tweens taking part in the current movement.
    const Vector<Tween*>& getTweenList() const { return _tweenList; }
    /// Forgets a bone that is leaving the armature: its tween leaves the current movement and
    /// its queued frame events are dropped.
    void forgetBone(Bone* bone);

    /// Installs the receivers of movement and frame events (empty to remove).
    void setMovementEventCallFunc(MovementEventListener listener) { _movementEventListener = std::move(listener); }
    void setFrameEventCallFunc(FrameEventListener listener) { _frameEventListener = std::move(listener); }

    virtual Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    /// Whether tweens queue frame events now.
    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }
    /// Queues a frame event (when a receiver exists). Used by the tweens.
    void frameEvent(Bone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex);
    /// Queues a movement event (when a receiver exists).
    void movementEvent(Armature* armature, MovementEventType type, const std::string& movementID);

protected:
    using ProcessBase::play;
    void updateHandler() override;
    void updateMovementList();

private:
    struct FrameEvent {
        Bone* bone;
        std::string eventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent {
        Armature* armature;
        MovementEventType type;
        std::string movementID;
    };

    void startBoneTweens(int durationTo, int durationTween, int loop, int tweenEasing);
    void deliverEvents();

    AnimationData* _animationData = nullptr;
    float _speedScale = 1;
    MovementData* _movementData = nullptr;
    Armature* _armature = nullptr;
    std::string _movementID;
    int _toIndex = 0;
    Vector<Tween*> _tweenList;
    bool _ignoreFrameEvent = false;
    std::deque<FrameEvent> _frameEventQueue;
    std::deque<MovementEvent> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    unsigned _movementIndex = 0;
    int _movementListDurationTo = -1;
    Ref* _userObject = nullptr;
    MovementEventListener _movementEventListener;
    FrameEventListener _frameEventListener;
};

}  // namespace engine::studio
