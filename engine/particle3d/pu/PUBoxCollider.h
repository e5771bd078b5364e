#pragma once

#include "particle3d/pu/PUBaseCollider.h"

namespace engine {

/// Keeps particles out of (or inside) an axis-aligned box centred on the affector.
class PUBoxCollider : public PUBaseCollider {
public:
    /// A new collider (100 x 100 x 100), autoreleased; null on failure.
    static PUBoxCollider* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setWidth(float width) { _width = width; }
    void setHeight(float height) { _height = height; }
    void setDepth(float depth) { _depth = depth; }
    /// True keeps particles inside; false keeps them out.
    void setInnerCollision(bool inner) { _innerCollision = inner; }
    /// The face coordinates of this frame around `centre`.
    void calculateBounds(const Vec3& centre);
    /// True when v is no larger than the distance from p to any face.
    bool isSmallestValue(float v, const Vec3& p) const;
    /// Turns (bounce) or stops (flow) the particle on the axis of its nearest face.
    void calculateDirectionAfterCollision(PUParticle3D* particle);

private:
    bool outsideOf(const PUParticle3D* particle, const Vec3& position) const;

    float _width = 100.0f;
    float _height = 100.0f;
    float _depth = 100.0f;
    float _xmin = 0.0f;
    float _xmax = 0.0f;
    float _ymin = 0.0f;
    float _ymax = 0.0f;
    float _zmin = 0.0f;
    float _zmax = 0.0f;
    AABB _box;
    Vec3 _predictedPosition;
    bool _innerCollision = false;
};

}  // namespace engine
