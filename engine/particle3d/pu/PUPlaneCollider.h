#pragma once

#include "particle3d/pu/PUBaseCollider.h"
#include "particle3d/pu/PUPlane.h"

namespace engine {

/// Keeps particles in front of a plane through the affector.
class PUPlaneCollider : public PUBaseCollider {
public:
    /// A new collider, autoreleased; null on failure.
    static PUPlaneCollider* create();
    /// Redefines the plane through the current derived position (the scale is not stored).
    void notifyRescaled(const Vec3& scale) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    /// Stores the normal (as given) and puts the plane through the derived position.
    void setNormal(const Vec3& normal);
    const PUPlane& getPlane() const { return _plane; }
    void calculateDirectionAfterCollision(PUParticle3D* particle, float deltaTime);

private:
    Vec3 _normal;
    Vec3 _predictedPosition;
    PUPlane _plane;
};

}  // namespace engine
