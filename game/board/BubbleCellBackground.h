#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Action;
class Sprite;
}  // namespace engine

namespace game {

/// The picture of a cell whose kind is above 1: one sprite frame scaled to the 66-point cell
/// (with a faint underlay for anti-move over a background layer), a looping animation on
/// portals, a short one when ice forms, and a break-up animation when the kind changes in play.
/// The node's origin is the cell's lower-left corner. Missing frames and animations are logged
/// once and leave the part out.
class BubbleCellBackground : public engine::Node {
public:
    /// Seconds of one break-up tick.
    static constexpr float kTickSeconds = 1.0f / 30.0f;
    /// Action tag of the break-up sequence.
    static constexpr int kBreakActionTag = 10;

    /// A new autoreleased background for `kind`; null when initialisation fails.
    static BubbleCellBackground* create(std::int32_t kind);
    ~BubbleCellBackground() override;

    /// Builds the node for a kind (underlay, layer, loop, the ice's first animation).
    bool initWithKind(std::int32_t kind);
    /// Takes the background away: at once, or after its break-up animation.
    void removeLayer(bool animated);
    /// The portal loop runs again from its start; nothing without a loop.
    void restartLoop();
    /// The number of break-up ticks of a kind (25 for the layered and blocked kinds, else 16).
    static int breakTicks(std::int32_t kind);
    /// The layer's sprite frame name for a kind; empty for kinds without a layer.
    static const char* layerFrame(std::int32_t kind);

    engine::Sprite* getLayer() const { return layer; }
    engine::Sprite* getUnderlay() const { return underlay; }
    engine::Action* getLoop() const { return loop; }
    std::int32_t getKind() const { return kind; }
    std::int32_t getWobble() const { return wobble; }
    bool isBreaking() const { return breaking; }

private:
    BubbleCellBackground() = default;
    void makeUnderlay();
    void makeLayer();
    void startLoop();
    void onBreakTick();
    void onBreakDone();
    void playBreakEffect();

    engine::Sprite* layer = nullptr;
    engine::Action* loop = nullptr;
    engine::Sprite* underlay = nullptr;
    std::int32_t kind = 0;
    std::int32_t wobble = 0;
    bool breaking = false;
    float scaleBase = 1.0f;
    float breakTime = 0.0f;
};

}  // namespace game
