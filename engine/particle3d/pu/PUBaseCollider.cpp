/*
 * Holds the settings and the collision aftermath that colliders share. preUpdateAffector prepares
 * the step for the frame, and finishCollision changes the particle's spin and then flags the hit.
 */
#include "particle3d/pu/PUBaseCollider.h"

#include <cstdlib>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

void PUBaseCollider::preUpdateAffector(float deltaTime) {
    PUParticleSystem3D* technique = getTechnique();
    // Without a technique the velocity scale counts as 1, so the step is the plain frame time.
    _velocityScale = deltaTime * (technique ? technique->getVelocityScale() : 1.0f);
}

void PUBaseCollider::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    // _velocityScale is left out because preUpdateAffector recomputes it.
    if (auto* collider = dynamic_cast<PUBaseCollider*>(affector)) {
        collider->_friction = _friction;
        collider->_bouncyness = _bouncyness;
        collider->_intersectionType = _intersectionType;
        collider->_collisionType = _collisionType;
    }
}

void PUBaseCollider::populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth) {
    const Vec3 half(width * 0.5f, height * 0.5f, depth * 0.5f);
    box.set(position - half, position + half);
}

void PUBaseCollider::calculateRotationSpeedAfterCollision(PUParticle3D* particle) const {
    if (particle->kind != PUParticleKind::Visual) {
        return;
    }
    const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // With friction 0.25 this is -0.75, which reverses the spin and keeps three quarters of it;
    // the flip below gives +0.75, which keeps the direction.
    float signedLoss = _friction - 1.0f;
    if (r > 0.5f) {
        signedLoss = -signedLoss;
    }
    particle->rotationSpeed *= signedLoss;
    particle->planeRotationSpeed *= signedLoss;
}

void PUBaseCollider::finishCollision(PUParticle3D* particle) const {
    calculateRotationSpeedAfterCollision(particle);
    // OR-ing keeps event flags that are already set.
    particle->eventFlags |= PUParticleEventFlag::Collided;
}

}  // namespace engine
