/*
 * Tests a particle against a plane through the collider's derived position, first where it is and
 * then where its next step would take it. On a hit the direction is mirrored or the particle is
 * pushed along the normal, and finishCollision runs last. The plane is cached: setNormal,
 * notifyRescaled and copyAttributesTo rebuild it, and the tests use it as last built.
 */
#include "particle3d/pu/PUPlaneCollider.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUPlaneCollider* PUPlaneCollider::create() {
    auto* collider = new (std::nothrow) PUPlaneCollider();
    if (collider) {
        collider->autorelease();
    }
    return collider;
}

void PUPlaneCollider::setNormal(const Vec3& normal) {
    _normal = normal;
    _plane.redefine(_normal, getDerivedPosition());
}

void PUPlaneCollider::notifyRescaled(const Vec3& /*scale*/) { _plane.redefine(_normal, getDerivedPosition()); }

void PUPlaneCollider::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    if (_intersectionType != IntersectionType::Point) {
        return;  // a particle box against a plane detects nothing
    }
    bool collided = false;
    if (_plane.getDistance(particle->position) <= 0.0f) {
        // Already on or behind the plane, so one step of travel is taken back before the response.
        particle->position -= particle->direction * _velocityScale;
        collided = true;
    } else {
        collided = _plane.getDistance(_predictedPosition) <= 0.0f;
    }
    if (collided) {
        calculateDirectionAfterCollision(particle, deltaTime);
        finishCollision(particle);
    }
}

void PUPlaneCollider::calculateDirectionAfterCollision(PUParticle3D* particle, float deltaTime) {
    const float length = particle->direction.length();
    switch (_collisionType) {
    case CollisionType::Bounce: {
        Vec3 d = particle->direction;
        d.normalize();
        // Mirrors the unit direction, which needs a normal of length 1. For direction (3, -4, 0),
        // normal (0, 1, 0) and bouncyness 0.5, d is (0.6, -0.8, 0), reflected is (0.6, 0.8, 0) and
        // the new direction is (1.5, 2, 0).
        const Vec3 reflected = d - _normal * (2.0f * d.dot(_normal));
        particle->direction = reflected * (length * _bouncyness);
        break;
    }
    case CollisionType::Flow:
        // Only the position changes here; the direction is kept, so the push grows with speed and
        // frame time.
        particle->position += _normal * (length * deltaTime);
        break;
    }
}

void PUPlaneCollider::copyAttributesTo(PUAffector* affector) {
    PUBaseCollider::copyAttributesTo(affector);
    if (auto* plane = dynamic_cast<PUPlaneCollider*>(affector)) {
        plane->_normal = _normal;
        // Uses the target's own derived position, so the copy shares the orientation but not the
        // place.
        plane->_plane.redefine(_normal, plane->getDerivedPosition());
    }
}

}  // namespace engine
