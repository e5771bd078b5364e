#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Action;
class Sprite;
}  // namespace engine

namespace game {

class BaseBall;

/// The picture of a ball: one sprite chosen by colour and special kind, its idle turn, its hint
/// pulse and its die animation. Sprites come from the sprite-frame cache by frame name; a
/// missing frame gives no sprite (the image then plays its steps without showing anything).
class BallImage : public engine::Node {
public:
    static constexpr const char* kIdle = "idle";
    static constexpr const char* kHint = "hint";
    static constexpr const char* kDie = "die";

    /// A new autoreleased image; null when initialisation fails.
    static BallImage* create();
    ~BallImage() override;

    /// Builds the picture and starts its animation.
    void setup(std::int32_t colour, std::int32_t frameKind, const std::string& animation,
               bool pulse, BaseBall* owner);
    /// The frame name for a colour and frame kind ("Cry03B", "CryCube", ...); empty when none.
    static std::string makeFrameName(std::int32_t colour, std::int32_t frameKind);
    /// How a picture is made: its sprite frame (empty: no picture), the size it is fitted by
    /// (66 / (width or height + padding); unfitted pictures keep their size) and what moves it.
    struct Picture {
        enum class Motion { kNone, kPulse, kSpin };
        std::string spriteFrame;
        bool fitted = false;
        bool byHeight = false;
        float padding = 0.0f;
        Motion motion = Motion::kNone;
    };
    /// The picture of a frame name and frame kind (chest pictures come from `chestStage`).
    static Picture pictureFor(const std::string& frame, std::int32_t frameKind);

    /// The picture of a chest ball by its hit points: sprite frame and opacity.
    struct ChestStage {
        const char* frame;
        std::uint8_t opacity;
    };
    static ChestStage chestStage(std::int32_t hitPoints);

    void startPulse();
    void stopPulse();
    /// Plays the die animation, which ends by calling the completion callback.
    void playDie();

    const std::string& getAnimationName() const { return animationName; }
    std::int32_t getFrameKind() const { return kind; }
    engine::Sprite* getSprite() const { return sprite; }
    /// The hold flag: when set no completion is reported.
    void setCompleteSilenced(bool silenced) { completeSilenced = silenced; }
    /// The completion callback, called with this image when the die animation ends.
    void setOnComplete(std::function<void(BallImage*)> callback) { onComplete = std::move(callback); }

private:
    BallImage() = default;
    void makeSprite(const std::string& frame, std::int32_t frameKind);
    void postComplete();
    void onPulseCycle();
    void playActivationEffects();
    void playBeam(bool horizontal, std::int32_t offset);

    std::function<void(BallImage*)> onComplete;
    engine::Sprite* sprite = nullptr;
    engine::Action* spin = nullptr;
    engine::Action* pulse = nullptr;
    float baseScale = 1.0f;
    BaseBall* ball = nullptr;
    std::string animationName;
    std::int32_t kind = 0;
    bool completeSilenced = false;
    bool completeReported = false;  // one completion per animation, however often it is asked
};

}  // namespace game
