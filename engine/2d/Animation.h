#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

namespace engine {

class AnimationFrame;
class SpriteFrame;

/// A frame animation: animation frames in display order, the length of one delay unit in
/// seconds, a loop count and whether the previous frame is put back when it stops.
class Animation : public Ref, public Clonable {
public:
    /// An empty animation; autoreleased.
    static Animation* create();
    /// One animation frame of one delay unit per sprite frame; autoreleased.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0,
                                             unsigned int loops = 1);
    /// An animation over the given animation frames (shared, retained); autoreleased.
    static Animation* create(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                             unsigned int loops = 1);

    ~Animation() override;

    /// Stores delay and loops and one frame of one unit per sprite frame; true.
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops);
    /// Stores delay and loops and the frames; true.
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& animationFrames,
                                 float delayPerUnit, unsigned int loops);

    /// Appends a frame of one delay unit showing `frame`.
    void addSpriteFrame(SpriteFrame* frame);

    /// Sum of the frames' delay units.
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    /// Seconds per delay unit.
    float getDelayPerUnit() const { return _delayPerUnit; }
    /// Sets the seconds per delay unit.
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    /// Total delay units × delay per unit, seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    /// The frames in display order.
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    /// Replaces the frames (the total delay units are not recomputed).
    void setFrames(const Vector<AnimationFrame*>& frames);
    /// Whether the sprite's previous frame is put back when the animation stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    /// Sets the restore flag.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    /// How many times the sequence is played.
    unsigned int getLoops() const { return _loops; }
    /// Sets the loop count.
    void setLoops(unsigned int loops) { _loops = loops; }

    /// A new animation sharing the same frame objects; autoreleased.
    Animation* clone() const override;

private:
    float _totalDelayUnits = 0;
    float _delayPerUnit = 0;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

}  // namespace engine
