#pragma once

#include "scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace game {

/// One named frame animation of the animation cache played at a point: once (then the effect
/// calls its completion and removes itself) or for ever. The board's beams, bursts and breaking
/// ice are made of these.
class StarFallEffect : public engine::Node {
public:
    /// Makes the effect at (x, y), adds it to `parent` and returns it (autoreleased, held by the
    /// parent). `extraName` is not used. A missing animation is logged once and the effect shows
    /// nothing: a one-shot one still completes and removes itself on the next frame.
    static StarFallEffect* create(const std::string& extraName, const std::string& animationName,
                                  float x, float y, engine::Node* parent, bool loop);

    /// The sprite playing the animation (empty when the animation is missing).
    engine::Sprite* getSprite() const { return sprite; }
    const std::string& getAnimationName() const { return animationName; }
    /// Called when a one-shot animation has ended, before the effect removes itself.
    void setOnComplete(std::function<void()> callback) { onComplete = std::move(callback); }

private:
    StarFallEffect() = default;
    void play(bool loop);
    void finish();

    engine::Sprite* sprite = nullptr;
    std::string animationName;
    std::function<void()> onComplete;
};

}  // namespace game
