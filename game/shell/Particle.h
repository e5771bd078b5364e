#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstddef>
#include <string>

namespace game {

class ParticlesPreset;

/// One of the game's own sprite particles (bursts, waves, fragments, fireworks): a node with
/// one sprite, moved 40 times a second by a shared driver node. Particles are emitted by preset
/// name (`spawn`), retire when their steps run out and wait in per-type pools for reuse.
///
/// Ownership: every particle made is held by one reference of the lists (its active list while
/// it lives, its pool after), so a particle whose layer goes away early is stepped to its end
/// and pooled instead of being left dangling.
class Particle : public engine::Node {
public:
    static constexpr int kStepsPerSecond = 40;
    static constexpr int kTypeCount = 24;

    /// Emits the preset's particles at (x, y) on `layer` (restarting the driver there when
    /// `restartDriver`). An unknown preset name emits nothing.
    static void spawn(engine::Node* layer, const std::string& presetName, int x, int y,
                      bool restartDriver, int variant);
    /// Moves the driver onto `layer` and starts its 1/40 s ticks.
    static void startDriver(engine::Node* layer);
    /// One tick: steps every active particle once and retires the finished ones.
    static void stepAll();
    /// The sprite frame of a particle type; empty for a type without picture.
    static std::string frameForType(int type);
    /// Live and pooled particles of a type (1..24); 0 for another type.
    static std::size_t activeCount(int type);
    static std::size_t pooledCount(int type);
    /// Takes every particle off its layer and frees them and the driver (a new run's start).
    static void releaseAll();

    int getType() const { return type; }
    int getRemainingSteps() const { return remainingSteps; }
    const engine::Vec2& getVelocity() const { return velocity; }

private:
    Particle() = default;
    bool init() override { return true; }
    static void drawEmission(int x, int y, const ParticlesPreset& preset);
    static void emitOne(engine::Node* layer, int type);
    static void onDriverTick();
    void takeEmission(int particleType);
    void setTextureByType();
    void step();
    void applyOpacity();

    int type = 0;
    int lifeSteps = 0;
    int remainingSteps = 0;
    engine::Vec2 velocity;
    engine::Vec2 acceleration;
    float spin = 0;
    float scaleStep = 0;
    bool scalePulse = false;
    float fadeStep = 0;
    bool fadePulse = false;
    bool gravity = false;
    int opacityValue = 255;  // may step outside 0..255; the sprite shows it clamped
};

}  // namespace game
