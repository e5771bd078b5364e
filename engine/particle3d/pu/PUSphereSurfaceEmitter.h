#pragma once

#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits particles on a sphere round the emitter (optionally flying straight out of it).
class PUSphereSurfaceEmitter : public PUEmitter {
public:
    /// A new sphere emitter (radius 10), autoreleased; null on failure.
    static PUSphereSurfaceEmitter* create();
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }

private:
    float _radius = 10.0f;
    Vec3 _randomVector;
};

}  // namespace engine
