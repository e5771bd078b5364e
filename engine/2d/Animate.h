#pragma once

#include "action/ActionInterval.h"
#include "base/Value.h"

#include <vector>

namespace engine {

class Animation;
class EventCustom;
class SpriteFrame;

/// Plays an animation's frames on a sprite, loop after loop. A frame whose user-info map is not
/// empty posts the event "CCAnimationFrameDisplayedNotification" when it is shown, with an
/// `AnimationFrameDisplayedInfo` as user data.
class Animate : public ActionInterval {
public:
    /// What listeners of the frame-displayed event receive as user data.
    struct AnimationFrameDisplayedInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    /// Name of the event posted when a frame with user info is shown.
    static const char* const kFrameDisplayedEventName;

    /// Plays `animation` (retained); null when it is null.
    static Animate* create(Animation* animation);

    Animate();
    ~Animate() override;

    /// Duration = one loop × loops (0 or less becomes the epsilon); works out each frame's split
    /// time.
    /// False for null.
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    /// Replaces the animation (retained); the split times stay those of initWithAnimation.
    void setAnimation(Animation* animation);
    /// The share of one loop at which each frame is shown.
    const std::vector<float>& getSplitTimes() const { return _splitTimes; }

    /// An Animate of a copy of the animation.
    Animate* clone() const override;
    /// An Animate of the frames in reverse order.
    Animate* reverse() const override;
    /// Starts on a sprite, remembering its frame when the animation restores it.
    void startWithTarget(Node* target) override;
    /// Puts the remembered frame back when the animation restores it.
    void stop() override;
    /// Shows every frame of the running loop whose split time `t` has reached; a listener of the
    /// frame-displayed event that stops the animation ends it on the frame that posted it.
    void update(float t) override;

private:
    /// Shows frame `index`; true when it posted the frame-displayed event.
    bool showFrame(std::size_t index);

    std::vector<float> _splitTimes;
    std::size_t _nextFrame = 0;
    SpriteFrame* _frameToRestore = nullptr;
    unsigned _executedLoops = 0;
    Animation* _animation = nullptr;
    EventCustom* _frameDisplayedEvent = nullptr;  ///< made on first use, owned
    AnimationFrameDisplayedInfo _frameDisplayedInfo;
};

}  // namespace engine
