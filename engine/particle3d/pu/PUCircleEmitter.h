#pragma once

#include "math/Quaternion.h"
#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits particles on a circle in the emitter's x-z plane, turned so that its normal is the
/// given one, at random angles or stepping round it.
class PUCircleEmitter : public PUEmitter {
public:
    /// A new circle emitter (radius 100), autoreleased; null on failure.
    static PUCircleEmitter* create();
    /// Only restores the start angle (timers and forced emission are left as they are).
    void notifyStart() override;
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void setRadius(float radius) { _radius = radius; }
    /// Sets the current and the start angle (radians).
    void setCircleAngle(float angle);
    void setStep(float step) { _step = step; }
    void setRandom(bool random) { _random = random; }
    void setNormal(const Vec3& normal);
    float getCircleAngle() const { return _circleAngle; }
    /// The rotation turning `a` onto `b` (a half turn about `fallbackAxis` for opposite ones).
    static Quaternion rotationBetween(const Vec3& a, const Vec3& b, const Vec3& fallbackAxis);

private:
    float _radius = 100.0f;
    float _circleAngle = 0.0f;
    float _startCircleAngle = 0.0f;
    float _step = 0.1f;
    float _circleX = 0.0f;
    float _circleZ = 0.0f;
    bool _random = true;
    Quaternion _normalRotation;
    Vec3 _normal;
};

}  // namespace engine
