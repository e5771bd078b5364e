#pragma once

#include <cstdint>
#include <vector>

#include "particle3d/Particle3D.h"

namespace engine {

class PUBehaviour;
class PUEmitter;
class Ref;

/// What a particle of a script-driven system is (also what an emitter emits): a visual
/// particle, or a carrier of a cloned technique or emitter. Affector and System are only
/// values an observer can be told to watch.
enum class PUParticleKind : std::uint32_t { Visual = 0, Technique = 1, Emitter = 2, Affector = 3, System = 4 };

/// Bits of PUParticle3D::eventFlags.
namespace PUParticleEventFlag {
constexpr std::uint32_t Expired = 1;   ///< its time ran out this frame
constexpr std::uint32_t Emitted = 2;   ///< emitted this frame (cleared after its first update)
constexpr std::uint32_t Collided = 4;  ///< a collider hit it this frame
}  // namespace PUParticleEventFlag

/// The particle of the script-driven 3D particle system; every emitter, affector, observer,
/// event handler, behaviour and renderer reads and writes these fields. Particles are made
/// once when a technique prepares itself and then recycled through its pools.
class PUParticle3D : public Particle3D {
public:
    PUParticle3D() = default;
    ~PUParticle3D() override;
    PUParticle3D(const PUParticle3D&) = delete;
    PUParticle3D& operator=(const PUParticle3D&) = delete;

    /// Appends a clone of each behaviour template, in order.
    void copyBehaviours(const std::vector<PUBehaviour*>& templates);
    /// Updates the time fraction, then runs every behaviour.
    void process(float deltaTime);
    /// The current speed: the initial speed scaled by how the direction's length changed since
    /// emission.
    float calculateVelocity() const;
    /// Gives the particle its own size; a 0 keeps that dimension. Recomputes the radius.
    void setOwnDimensions(float newWidth, float newHeight, float newDepth);
    /// Radius = half the largest dimension.
    void computeRadius();
    /// Replaces the carried technique or emitter (retained; the previous one is released).
    void setAttachedObject(Ref* object);

    /// A cloned technique (kind Technique) or emitter (kind Emitter) carried by this particle.
    Ref* attachedObject = nullptr;
    /// The emitter that emitted the particle (not retained).
    PUEmitter* sourceEmitter = nullptr;
    void* rendererData = nullptr;
    PUParticleKind kind = PUParticleKind::Visual;
    Vec3 initialPosition;
    Vec3 previousPosition;
    /// Velocity in units per second before scaling; its length is the speed.
    Vec3 direction;
    Vec3 initialDirection;
    float initialDirectionLength = 0.0f;
    float initialSpeed = 0.0f;
    float initialScaledDirectionLength = 0.0f;
    Vec3 rotationAxis{0.0f, 0.0f, 1.0f};
    Vec4 initialColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Radians per second in the billboard plane.
    float planeRotationSpeed = 0.0f;
    Quaternion initialOrientation;
    float rotationSpeed = 0.0f;
    float radius = 0.87f;
    std::vector<PUBehaviour*> behaviours;
    bool hasOwnDimensions = false;
    std::uint32_t eventFlags = 0;
    bool frozen = false;
    float timeToLive = 10.0f;
    float totalTimeToLive = 10.0f;
    /// 0 at emission, 1 at expiry.
    float timeFraction = 0.0f;
    float mass = 1.0f;
    float texAnimStep = 0.1f;
    float texAnimElapsed = 0.0f;
    std::uint16_t texCoordIndex = 0;
    bool texAnimForward = true;
    float viewDepth = 0.0f;
    /// Radians in the billboard plane.
    float planeRotation = 0.0f;
};

}  // namespace engine
