#pragma once

#include "armature/ProcessBase.h"

namespace engine::studio {

class ArmatureAnimation;
class Bone;
class FrameData;
class MovementBoneData;

/// Moves one bone through the key frames of the current movement: blends into the first key
/// frame during the transition, then eases between the key frames around the frame position
/// and writes the bone's tween data. Reaching a key frame changes display, z-order and blend
/// function, starts a nested armature's movement and queues the frame's event.
class Tween : public ProcessBase {
public:
    /// A tween for the bone, autoreleased; null on failure.
    static Tween* create(Bone* bone);
    ~Tween() override;

    /// Makes the working frames, stores the bone and takes its tween data; true.
    virtual bool init(Bone* bone);
    /// Starts the bone's frames of a movement.
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing);
    /// Jumps to a frame, skipping the transition.
    virtual void gotoAndPlay(int frameIndex);
    /// gotoAndPlay, then pause.
    virtual void gotoAndPause(int frameIndex);

    void setMovementBoneData(MovementBoneData* data) { _movementBoneData = data; }
    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    /// The armature's animation (receiver of frame events).
    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }

protected:
    using ProcessBase::play;
    void updateHandler() override;
    /// The eased percent within the current interval for the movement percent `percent`.
    virtual float updateFrameData(float percent);
    /// Sets the interval from one key frame to the next.
    virtual void setBetween(FrameData* from, FrameData* to, bool limit = true);
    /// Writes from + percent × between into `node` (the tween data when null) and returns it.
    virtual FrameData* tweenNodeTo(float percent, FrameData* node = nullptr);
    /// Writes the colour part of the interval.
    virtual void tweenColorTo(float percent, FrameData* node);
    /// What reaching a key frame does to the bone.
    virtual void arriveKeyFrame(FrameData* keyFrame);

private:
    void resetInterval();
    void searchInterval(float played);
    void completeTween(float& percent);

    MovementBoneData* _movementBoneData = nullptr;
    FrameData* _tweenData = nullptr;
    FrameData* _from = nullptr;
    FrameData* _between = nullptr;
    Bone* _bone = nullptr;
    int _frameTweenEasing = 0;
    int _betweenDuration = 0;
    int _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _passLastFrame = false;
};

}  // namespace engine::studio
