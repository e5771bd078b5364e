#pragma once

#include <unordered_map>

#include "3d/Animation3D.h"
#include "action/ActionInterval.h"
#include "base/Value.h"

namespace engine {

class Bone3D;
class EventCustom;

/// Plays one clip on a node: on a 3D sprite it poses the skeleton's bones the clip animates,
/// and other named descendants through their additional transform. Starting a second one on a
/// node already playing one cross-fades between them over 0.1 s. Playback passing a registered
/// key frame posts the event "CCAnimate3DDisplayedNotification" with a `KeyFramePayload`.
class Animate3D : public ActionInterval {
public:
    enum class Phase { FadingIn = 0, FadingOut = 1, Playing = 2 };

    /// The name of the event posted when playback passes a registered key frame.
    static constexpr const char* kKeyFrameEventName = "CCAnimate3DDisplayedNotification";

    /// The user data of a key-frame event: which frame, on which node, with what user data.
    struct KeyFramePayload {
        int frame = 0;
        Node* target = nullptr;
        const ValueMap* userData = nullptr;
    };

    /// Plays `clip` (retained, not null) over its duration; autoreleased.
    static Animate3D* create(Animation3D* clip);
    ~Animate3D() override;

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    /// The cross-fade length in seconds.
    static float getTransitionTime() { return kTransitionTime; }

    float getWeight() const { return _weight; }
    Phase getPhase() const { return _phase; }
    /// The played window of the clip, as fractions.
    void setWindow(float start, float length)
    {
        _windowStart = start;
        _windowLength = length;
    }
    Animation3D* getAnimation() const { return _clip; }

    /// Registers key frame `frame` (counted at 30 frames per second of clip time) with the
    /// user data its event carries; registering a frame again replaces its data.
    void setKeyFrameUserInfo(int frame, const ValueMap& userInfo);
    /// The user data registered for `frame`, or null.
    const ValueMap* getKeyFrameUserInfo(int frame) const;

private:
    static constexpr float kTransitionTime = 0.1f;

    bool init(Animation3D* clip);
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    void bindTargets(Node* target);
    void releaseBoundNodes();
    void startCrossFade(Node* target);
    bool advanceFade(float t);
    void poseBones(float clipTime);
    void poseNodes(float clipTime);
    void removeFromSharedTables();
    float clipTimeAt(float t) const;
    float frameAtFraction(float t) const;
    void postKeyFrameEvents(float previousFraction, float t);

    Phase _phase = Phase::Playing;
    Animation3D* _clip = nullptr;  // retained
    float _speed = 1.0f;
    float _weight = 1.0f;
    float _windowStart = 0.0f;
    float _windowLength = 1.0f;
    bool _reversed = false;
    float _fadeElapsed = 0.0f;
    float _previousFraction = 0.0f;
    /// The action fraction of the previous update that posed, for key-frame events: unlike
    /// `_previousFraction` it does not start again when a fade begins, so a clip fading out
    /// posts no frame of its pass a second time.
    float _eventFraction = 0.0f;
    /// Faded out under another clip while an enclosing action (a repeat) keeps running it: it
    /// poses nothing and takes no part in fades until it is stopped.
    bool _fadedOut = false;
    CurveInterpolation _translationKind = CurveInterpolation::Linear;
    CurveInterpolation _rotationKind = CurveInterpolation::QuatSlerp;
    CurveInterpolation _scaleKind = CurveInterpolation::Linear;
    int _quality = 2;
    std::unordered_map<Bone3D*, const Animation3D::BoneTracks*> _boundBones;  // bones retained
    std::unordered_map<Node*, const Animation3D::BoneTracks*> _boundNodes;  // nodes retained
    float _framesPerSecond = 30.0f;
    std::unordered_map<int, ValueMap> _frameUserData;
    std::unordered_map<int, EventCustom*> _frameEvents;  // owned
    std::unordered_map<int, KeyFramePayload> _framePayloads;
};

}  // namespace engine
