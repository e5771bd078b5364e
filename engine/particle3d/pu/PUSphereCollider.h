#pragma once

#include "particle3d/pu/PUBaseCollider.h"

namespace engine {

/// Keeps particles out of (or inside) a sphere centred on the affector.
class PUSphereCollider : public PUBaseCollider {
public:
    /// A new collider (radius 100), autoreleased; null on failure.
    static PUSphereCollider* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    void setInnerCollision(bool inner) { _innerCollision = inner; }
    /// Reflects (bounce) the particle about the sphere's normal at it, or puts it on the
    /// sphere (flow); `offset` is the particle's offset from the centre and `distance` its length.
    void calculateDirectionAfterCollision(PUParticle3D* particle, Vec3 offset, float distance);

private:
    float scaledRadius() const;

    float _radius = 100.0f;
    Vec3 _predictedPosition;
    bool _innerCollision = false;
};

}  // namespace engine
