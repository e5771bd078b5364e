/*
 * Bounces particles off an axis-aligned box or lets them flow along it. preUpdateAffector must run
 * first, since it derives from the current position and scale both the box used for hit tests and
 * the face coordinates used to find the nearest face. updatePUAffector then tests the particle
 * where it is and, if that passes, one step ahead; a hit changes its direction before
 * finishCollision is called.
 */
#include "particle3d/pu/PUBoxCollider.h"

#include <array>
#include <new>

#include "particle3d/pu/PUParticle3D.h"

namespace engine {

PUBoxCollider* PUBoxCollider::create() {
    auto* collider = new (std::nothrow) PUBoxCollider();
    if (collider) {
        collider->autorelease();
    }
    return collider;
}

void PUBoxCollider::preUpdateAffector(float deltaTime) {
    PUBaseCollider::preUpdateAffector(deltaTime);
    // The box and the face coordinates must come from the same centre and scale, or a hit found
    // with one would be resolved against faces of the other.
    const Vec3 centre = getDerivedPosition();
    populateAlignedBox(_box, centre, _affectorScale.x * _width, _affectorScale.y * _height, _affectorScale.z * _depth);
    calculateBounds(centre);
}

void PUBoxCollider::calculateBounds(const Vec3& centre) {
    const Vec3& s = _affectorScale;
    _xmin = centre.x - s.x * _width * 0.5f;
    _xmax = centre.x + s.x * _width * 0.5f;
    _ymin = centre.y - s.y * _height * 0.5f;
    _ymax = centre.y + s.y * _height * 0.5f;
    _zmin = centre.z - s.z * _depth * 0.5f;
    _zmax = centre.z + s.z * _depth * 0.5f;
}

/// Whether the particle at `position` is on the wrong side: inside for an outer collider,
/// outside for an inner one.
bool PUBoxCollider::outsideOf(const PUParticle3D* particle, const Vec3& position) const {
    bool touching = false;
    if (_intersectionType == IntersectionType::Point) {
        touching = _box.containPoint(position);
    } else {
        AABB particleBox;
        populateAlignedBox(particleBox, position, particle->width, particle->height, particle->depth);
        touching = _box.intersects(particleBox);
    }
    return _innerCollision != touching;
}

void PUBoxCollider::updatePUAffector(PUParticle3D* particle, float /*deltaTime*/) {
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    bool collided = false;
    if (outsideOf(particle, particle->position)) {
        // Already on the wrong side, so undo one step before the nearest face is sought. A hit
        // that is only predicted leaves the position alone and changes just the direction.
        particle->position -= particle->direction * _velocityScale;
        collided = true;
    } else {
        collided = outsideOf(particle, _predictedPosition);
    }
    if (collided) {
        calculateDirectionAfterCollision(particle);
        finishCollision(particle);
    }
}

bool PUBoxCollider::isSmallestValue(float v, const Vec3& p) const {
    // The comparisons must allow equality because v is itself one of the six distances.
    return v <= p.x - _xmin && v <= _xmax - p.x && v <= p.y - _ymin && v <= _ymax - p.y && v <= p.z - _zmin &&
           v <= _zmax - p.z;
}

void PUBoxCollider::calculateDirectionAfterCollision(PUParticle3D* particle) {
    const Vec3& p = particle->position;
    const std::array<float, 6> distances{p.x - _xmin, _xmax - p.x, p.y - _ymin, _ymax - p.y, p.z - _zmin, _zmax - p.z};
    // With x bounds -50 and 50 and p.x = 48, the x distances are 98 and 2, so face 1 wins if the
    // others are larger. On a tie the lower index wins, x before y before z.
    std::size_t face = 0;
    while (face < distances.size() && !isSmallestValue(distances[face], p)) {
        ++face;
    }
    if (face == distances.size()) {
        return;  // not a number somewhere: no face is nearest
    }
    float& component = face < 2 ? particle->direction.x : (face < 4 ? particle->direction.y : particle->direction.z);
    switch (_collisionType) {
    case CollisionType::Bounce:
        // With bouncyness 0.5, direction (4, 1, 0) hitting an x face becomes (-2, 0.5, 0).
        component = -component;
        particle->direction *= _bouncyness;
        break;
    case CollisionType::Flow:
        component = 0.0f;
        particle->direction *= -_friction;
        break;
    }
}

void PUBoxCollider::copyAttributesTo(PUAffector* affector) {
    PUBaseCollider::copyAttributesTo(affector);
    // The box and its bounds are not copied; preUpdateAffector rebuilds them from these sizes.
    if (auto* box = dynamic_cast<PUBoxCollider*>(affector)) {
        box->_width = _width;
        box->_height = _height;
        box->_depth = _depth;
        box->_innerCollision = _innerCollision;
    }
}

}  // namespace engine
