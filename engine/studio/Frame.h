#pragma once

#include <cstdint>
#include <vector>

#include "base/Ref.h"

namespace engine {
class Node;
}

namespace engine::studio::timeline {

class Timeline;

/// One key frame of a timeline track. When its track enters it, it sets its property on the
/// track's node; while it is current, a tweened frame moves the property towards the next key
/// frame's value along its easing curve. Frames never retain their track; they keep their node
/// alive, so a node taken out of the tree while its track plays is never touched once freed.
class Frame : public Ref {
public:
    /// Tween code that leaves the fraction unchanged.
    static constexpr std::int32_t kNoTween = 10000;

    /// Nothing to prepare; true.
    bool init() { return true; }
    ~Frame() override;

    void setFrameIndex(std::uint32_t frameIndex) { _frameIndex = frameIndex; }
    std::uint32_t getFrameIndex() const { return _frameIndex; }
    void setTimeline(Timeline* timeline) { _timeline = timeline; }
    Timeline* getTimeline() const { return _timeline; }
    /// Records and retains the node the frame changes.
    virtual void setNode(Node* node);
    Node* getNode() const { return _node; }
    void setTween(bool tween) { _tween = tween; }
    bool isTween() const { return _tween; }
    void setTweenType(const std::int32_t& tweenType) { _tweenType = tweenType; }
    std::int32_t getTweenType() const { return _tweenType; }
    /// Replaces the curve parameters by a copy.
    void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    const std::vector<float>& getEasingParams() const { return _easingParams; }
    /// Whether stepping forward enters this frame even when it jumps over it.
    bool isEnterWhenPassed() const { return _enterWhenPassed; }

    /// Sets the property at this frame's value; `nextFrame` is the following key frame of the
    /// same kind (this frame when it is the last).
    virtual void onEnter(Frame* nextFrame, int currentFrameIndex) = 0;
    /// Tweens towards the next frame: `percent` of the way (eased by the tween type).
    virtual void apply(float percent);
    /// A new autoreleased frame of the same kind with the same values; null on failure.
    virtual Frame* clone() = 0;

protected:
    /// Sets the tweened property; nothing in Frame.
    virtual void onApply(float percent);
    /// The fraction eased by the tween type and parameters.
    virtual float tweenPercent(float percent);
    /// Hands this frame to the owning action timeline's frame-event listener.
    virtual void emitEvent();
    /// Copies frame index, tween flag, tween type and easing parameters from `other`.
    virtual void cloneProperty(Frame* other);

    std::uint32_t _frameIndex = 0;
    bool _tween = true;
    bool _enterWhenPassed = false;
    std::int32_t _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
    Node* _node = nullptr;
};

}  // namespace engine::studio::timeline
