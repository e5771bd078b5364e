#pragma once

#include "math/AABB.h"
#include "particle3d/pu/PUAffector.h"

namespace engine {

/// What every collider shares: friction, bouncyness, whether particles are points or boxes,
/// whether they bounce or flow, and this frame's step (frame time x velocity scale).
class PUBaseCollider : public PUAffector {
public:
    enum class IntersectionType { Point = 0, Box = 1 };
    enum class CollisionType { Bounce = 1, Flow = 2 };

    void preUpdateAffector(float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setFriction(float friction) { _friction = friction; }
    float getFriction() const { return _friction; }
    void setBouncyness(float bouncyness) { _bouncyness = bouncyness; }
    float getBouncyness() const { return _bouncyness; }
    void setIntersectionType(IntersectionType type) { _intersectionType = type; }
    IntersectionType getIntersectionType() const { return _intersectionType; }
    void setCollisionType(CollisionType type) { _collisionType = type; }
    CollisionType getCollisionType() const { return _collisionType; }

    /// The box of the given size centred on `position`.
    static void populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth);
    /// A visual particle's rotation speeds change sign half of the time and lose the friction.
    void calculateRotationSpeedAfterCollision(PUParticle3D* particle) const;

protected:
    PUBaseCollider() = default;
    /// Marks a collision: the response, the rotation change and the Collided flag.
    void finishCollision(PUParticle3D* particle) const;

    float _friction = 0.0f;
    float _bouncyness = 1.0f;
    IntersectionType _intersectionType = IntersectionType::Point;
    CollisionType _collisionType = CollisionType::Bounce;
    float _velocityScale = 1.0f;
};

}  // namespace engine
