/*
 * Collides particles with a sphere, either keeping them outside it or, for inner collision, inside
 * it. Each update tests the particle's current position first and its predicted one second. A hit
 * then bounces the particle off the surface or lets it flow along it. Only point intersection is
 * handled.
 */
#include "particle3d/pu/PUSphereCollider.h"

#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUSphereCollider* PUSphereCollider::create() {
    auto* collider = new (std::nothrow) PUSphereCollider();
    if (collider) {
        collider->autorelease();
    }
    return collider;
}

void PUSphereCollider::preUpdateAffector(float deltaTime) {
    PUBaseCollider::preUpdateAffector(deltaTime);
    // The result is dropped: the call is made to refresh _derivedPosition, which the particle
    // tests read as the sphere's centre.
    getDerivedPosition();
}

// A sphere has one radius, so the three scales are averaged: radius 10 with scales 1, 2 and 3
// gives about 20.
float PUSphereCollider::scaledRadius() const {
    return _radius * ((_affectorScale.x + _affectorScale.y + _affectorScale.z) * 0.3333f);
}

void PUSphereCollider::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    if (_intersectionType != IntersectionType::Point) {
        return;  // a particle box against a sphere detects nothing
    }
    const float radius = scaledRadius();
    Vec3 offset = particle->position - _derivedPosition;
    float distance = offset.length();
    bool collided = false;
    // One comparison serves both modes: a normal sphere is hit when the distance is at most the
    // radius, an inner one when it is greater.
    if (_innerCollision == (distance > radius)) {
        particle->position -= particle->direction * _velocityScale;
        collided = true;
    } else {
        offset = _predictedPosition - _derivedPosition;
        distance = offset.length();
        collided = _innerCollision == (distance > radius);
    }
    if (collided) {
        calculateDirectionAfterCollision(particle, offset, distance);
        finishCollision(particle);
    }
}

void PUSphereCollider::calculateDirectionAfterCollision(PUParticle3D* particle, Vec3 offset, float distance) {
    switch (_collisionType) {
    case CollisionType::Bounce: {
        const float speed = particle->direction.length();
        Vec3 d = particle->direction;
        d.normalize();
        offset.normalize();
        // Mirrors the heading at the surface normal, then restores the speed times _bouncyness.
        // Direction (0, -2, 0) hitting the top with _bouncyness 0.5 becomes (0, 1, 0).
        particle->direction = (offset * (-2.0f * d.dot(offset)) + d) * (speed * _bouncyness);
        break;
    }
    case CollisionType::Flow:
        if (distance > 0.0f) {  // a particle at the very centre has no direction to be pushed along
            // Puts the particle on the surface and keeps its direction. With radius 2 and offset
            // (4, 0, 0) the factor is 0.5, so it lands 2 units from the centre.
            particle->position = _derivedPosition + offset * (scaledRadius() / distance);
        }
        break;
    }
}

void PUSphereCollider::copyAttributesTo(PUAffector* affector) {
    PUBaseCollider::copyAttributesTo(affector);
    if (auto* sphere = dynamic_cast<PUSphereCollider*>(affector)) {
        sphere->_radius = _radius;
        sphere->_innerCollision = _innerCollision;
    }
}

}  // namespace engine
