/*
 * Emits bursts of sprite particles and moves them in fixed steps. For each particle of a preset,
 * spawn has drawEmission write random start values into one shared scratch record, which emitOne
 * copies into a pooled or new particle. A repeating action on a single driver node then calls
 * stepAll, which advances the active lists and moves finished particles to the pool of their type.
 * The driver stops once nothing is active, so a later burst must start it again. Lists, scratch
 * record and driver are unlocked globals, so calls have to stay on one thread.
 */
#include "shell/Particle.h"

#include "shell/ArtLookup.h"
#include "shell/EffectRandom.h"
#include "shell/ParticlesPreset.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "scene/Director.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace game {

namespace {
namespace game_particle {

constexpr float kPi = 3.14159265358979f;

/// The values `drawEmission` draws for the next `emitOne`.
struct Emission {
    int lifeSteps = 0;
    engine::Vec2 position;
    // In points per step, not per second; the acceleration is the change of this value per step.
    engine::Vec2 velocity;
    engine::Vec2 acceleration;
    float rotation = 0;
    float spin = 0;
    float scale = 0;
    float scaleStep = 0;
    bool scalePulse = false;
    float opacity = 1;
    float fadeStep = 0;
    bool fadePulse = false;
    bool gravity = false;
};

using TypeLists = std::array<std::vector<Particle*>, Particle::kTypeCount>;

/// The per-type lists live for the whole run (never destroyed, so the particles they hold stay
/// reachable until the process ends).
struct Lists {
    // Both arrays are indexed by type minus 1. Between calls a particle sits in just one of them,
    // and that entry owns one reference.
    TypeLists active;
    TypeLists pools;
};

Lists& lists()
{
    static Lists* made = new Lists();
    return *made;
}

// Holds one particle's values at a time: drawEmission must fill it before each emitOne.
Emission scratch;
engine::Node* driver = nullptr;
// Set by stepAll to true when it found no active particle, and read by onDriverTick to stop the
// driver.
bool driverIdle = true;

bool validType(int type) { return type >= 1 && type <= Particle::kTypeCount; }

float r() { return EffectRandom::next(); }

// Picks x across the disc first, then y within the chord at that x, so draws from 0 to 1 stay
// inside. With radius 10 and ox 6, h is 8 and oy lies between -8 and 8.
engine::Vec2 randomPointInDisc(float x, float y, float radius)
{
    const float ox = 2.0f * radius * r() - radius;
    // The maximum keeps a rounding error at the rim from giving sqrt a negative value.
    const float h = std::sqrt(std::max(0.0f, radius * radius - ox * ox));
    const float oy = 2.0f * h * r() - h;
    return engine::Vec2(x + ox, y + oy);
}

engine::Vec2 randomVelocity(const ParticlesPreset& preset)
{
    // Interpolates between the two speeds, so it works in either order. A speed of 120 per second
    // becomes 3 per step.
    const float speed = std::fabs((preset.speedMax - preset.speedMin) * r() + preset.speedMin) /
                        static_cast<float>(Particle::kStepsPerSecond);
    const float angle = ((preset.angleMax - preset.angleMin) * r() + preset.angleMin) * kPi / 180.0f;
    return engine::Vec2(speed * std::cos(angle), speed * std::sin(angle));
}

}  // namespace game_particle
}  // namespace

std::string Particle::frameForType(int type)
{
    switch (type) {
    case 1: return "Anim05t1.png";
    case 2: return "PartRing.png";
    case 3: return "Anim03t1.png";
    case 4: return "PartPoint.png";
    // Type 11 gives "PartBomb1.png" and type 16 gives "PartBomb6.png".
    case 11: case 12: case 13: case 14: case 15: case 16: return "PartBomb" + std::to_string(type - 10) + ".png";
    case 17: return "StarWin.png";
    case 21: return "jar_Part_1.png";
    default: return "";
    }
}

void Particle::spawn(engine::Node* layer, const std::string& presetName, int x, int y, bool restartDriver,
                     int variant)
{
    // Particles remember the director they were made under: a reset of the director frees them.
    static const bool purgedWithDirector = [] {
        // The static's initialiser runs once, so repeated spawns add the hook a single time.
        engine::Director::addPurgeHook(&Particle::releaseAll);
        return true;
    }();
    (void)purgedWithDirector;
    if (layer == nullptr) return;
    auto* preset = new ParticlesPreset(presetName, variant);
    for (int i = 0; i < preset->count; ++i) {
        drawEmission(x, y, *preset);
        emitOne(layer, preset->type);
    }
    // Without a restart the new particles move only if the driver is already ticking.
    if (restartDriver) startDriver(layer);
    preset->release();
}

void Particle::drawEmission(int x, int y, const ParticlesPreset& preset)
{
    using namespace game_particle;
    Emission& e = scratch;
    const float steps = static_cast<float>(kStepsPerSecond);
    // For a life of 1 s, lifeMin 0.5 and a draw of 0.5 this is 40 * 0.75 = 30 steps.
    e.lifeSteps = static_cast<int>(steps * preset.life * (preset.lifeMin + (1.0f - preset.lifeMin) * r()));
    // Guards the divisions below. lifeSteps itself may be 0; such a particle retires after its
    // first step.
    const int life = std::max(1, e.lifeSteps);
    e.position = randomPointInDisc(static_cast<float>(x), static_cast<float>(y), preset.radius);
    e.velocity = randomVelocity(preset);
    // Spreads the speed change evenly over the life: 3 points per step with endSpeed 0 over 30
    // steps loses 0.1 per step.
    e.acceleration = e.velocity * ((preset.endSpeed - 1.0f) / static_cast<float>(life));
    e.rotation = r() * 360.0f;
    e.spin = (preset.spinMin + (preset.spinMax - preset.spinMin) * r()) / steps;
    e.scale = (preset.scaleMax - preset.scaleMin) * r() + preset.scaleMin;
    e.scalePulse = preset.scalePulse;
    // Scale 0.2 with endScale 4 over 24 steps grows by 0.025 per step and ends at 0.8. A pulse has
    // only half the life to get there before it turns back, hence the doubled rate.
    e.scaleStep = (preset.endScale - 1.0f) * e.scale / static_cast<float>(life) * (e.scalePulse ? 2.0f : 1.0f);
    e.opacity = preset.opacityStart;
    e.fadePulse = preset.fadePulse;
    e.fadeStep = (preset.opacityEnd - preset.opacityStart) / static_cast<float>(life) * (e.fadePulse ? 2.0f : 1.0f);
    e.gravity = preset.gravity;
}

void Particle::emitOne(engine::Node* layer, int particleType)
{
    using namespace game_particle;
    if (!validType(particleType)) return;
    auto& pool = lists().pools[static_cast<std::size_t>(particleType - 1)];
    Particle* particle = nullptr;
    if (pool.empty()) {
        particle = new (std::nothrow) Particle();  // the lists' reference
        if (particle == nullptr) return;
        // Must come before setTextureByType, which picks the frame from the type set here.
        particle->takeEmission(particleType);
        particle->setTextureByType();
        particle->init();
    } else {
        // A pooled particle keeps its sprite, which fits because pools are separate per type.
        particle = pool.back();
        pool.pop_back();
        particle->takeEmission(particleType);
    }
    // The reference held by the pool, or the one from new, passes to the active list, so nothing
    // is retained here.
    lists().active[static_cast<std::size_t>(particleType - 1)].push_back(particle);
    if (particle->getParent() != nullptr) particle->removeFromParent();
    layer->addChild(particle);
}

// Overwrites all the state that step changes, so a reused particle carries nothing over from its
// last life.
void Particle::takeEmission(int particleType)
{
    const game_particle::Emission& e = game_particle::scratch;
    type = particleType;
    lifeSteps = e.lifeSteps;
    remainingSteps = e.lifeSteps;
    setPosition(e.position);
    velocity = e.velocity;
    acceleration = e.acceleration;
    setRotation(e.rotation);
    spin = e.spin;
    setScale(e.scale);
    scaleStep = e.scaleStep;
    scalePulse = e.scalePulse;
    opacityValue = static_cast<int>(e.opacity * 255.0f);
    fadeStep = e.fadeStep;
    fadePulse = e.fadePulse;
    gravity = e.gravity;
    applyOpacity();
}

void Particle::setTextureByType()
{
    const std::string frame = frameForType(type);
    if (frame.empty()) return;
    if (engine::Sprite* sprite = ArtLookup::frameSprite(frame)) addChild(sprite);
    // The opacity set by takeEmission came before the sprite was a child, so it is applied again
    // to reach it.
    applyOpacity();
}

void Particle::applyOpacity()
{
    // Clamped before the narrowing, as 256 would otherwise wrap to 0.
    const auto shown = static_cast<std::uint8_t>(std::clamp(opacityValue, 0, 255));
    setOpacity(shown);
    for (engine::Node* child : getChildren()) child->setOpacity(shown);
}

void Particle::step()
{
    // Integer half of the life: with 30 steps this is true for the last 14.
    const bool secondHalf = remainingSteps < lifeSteps / 2;
    setPosition(getPosition() + velocity);
    velocity += acceleration;
    // Adds a downward 0.25 points per step on each step, the same for all presets with gravity.
    if (gravity) velocity.y -= 10.0f / static_cast<float>(kStepsPerSecond);
    // Spin is in radians per step while the node's rotation is in degrees.
    setRotation(getRotation() + spin * 180.0f / game_particle::kPi);
    setScale(scalePulse && secondHalf ? getScale() - scaleStep : getScale() + scaleStep);
    const float fade = fadeStep * 255.0f;
    // The fraction is cut off on each step: a fade of -8.5 takes 255 to 246, then to 237.
    opacityValue = static_cast<int>(static_cast<float>(opacityValue) + (fadePulse && secondHalf ? -fade : fade));
    applyOpacity();
    --remainingSteps;
}

void Particle::stepAll()
{
    using namespace game_particle;
    driverIdle = true;
    for (int t = 0; t < kTypeCount; ++t) {
        auto& list = lists().active[static_cast<std::size_t>(t)];
        std::vector<Particle*> still;
        still.reserve(list.size());
        for (Particle* particle : list) {
            particle->step();
            // Also cleared by a particle that retires in this tick, so the driver stops one tick
            // after the last one.
            driverIdle = false;
            if (particle->remainingSteps > 0) {
                still.push_back(particle);
                continue;
            }
            lists().pools[static_cast<std::size_t>(t)].push_back(particle);
            // The list's reference keeps the particle alive when its layer lets go.
            particle->removeFromParent();
        }
        // Survivors are gathered apart and swapped in after the loop, so the list never changes
        // while it is walked.
        list = std::move(still);
    }
}

void Particle::startDriver(engine::Node* layer)
{
    using namespace game_particle;
    // A fresh driver each time: it takes the running director's action manager, also after the
    // director was made anew.
    if (driver != nullptr) {
        driver->stopAllActions();
        if (driver->getParent() != nullptr) driver->removeFromParent();
        driver->release();
    }
    driver = engine::Node::create();
    // A reference of its own keeps the pointer valid if the layer is destroyed first.
    driver->retain();
    layer->addChild(driver);
    // One tick every 0.025 s steps the particles of all layers, since stepAll walks the lists and
    // not this layer's children.
    driver->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(1.0f / static_cast<float>(kStepsPerSecond)),
        engine::CallFunc::create([] { onDriverTick(); }))));
}

void Particle::onDriverTick()
{
    stepAll();
    if (game_particle::driverIdle && game_particle::driver != nullptr) game_particle::driver->stopAllActions();
}

std::size_t Particle::activeCount(int type)
{
    return game_particle::validType(type) ? game_particle::lists().active[static_cast<std::size_t>(type - 1)].size() : 0;
}

std::size_t Particle::pooledCount(int type)
{
    return game_particle::validType(type) ? game_particle::lists().pools[static_cast<std::size_t>(type - 1)].size() : 0;
}

void Particle::releaseAll()
{
    using namespace game_particle;
    // Gives back the one reference each list entry holds. The emptied lists stay usable for the
    // next spawn.
    for (TypeLists* typeLists : {&lists().active, &lists().pools}) {
        for (auto& list : *typeLists) {
            for (Particle* particle : list) {
                if (particle->getParent() != nullptr) particle->removeFromParent();
                particle->release();
            }
            list.clear();
        }
    }
    if (driver != nullptr) {
        driver->stopAllActions();
        if (driver->getParent() != nullptr) driver->removeFromParent();
        driver->release();
        // Cleared so that the next startDriver does not touch the released node.
        driver = nullptr;
    }
}

}  // namespace game
