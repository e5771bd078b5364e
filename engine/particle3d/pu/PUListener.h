#pragma once

namespace engine {

class PUParticle3D;
class PUParticleSystem3D;

/// Told of every particle a technique emits and every one that expires.
class PUListener {
public:
    virtual ~PUListener() = default;
    /// `particle` was just emitted by `technique`.
    virtual void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) = 0;
    /// `particle` of `technique` just expired.
    virtual void particleExpired(PUParticleSystem3D* technique, PUParticle3D* particle) = 0;
};

}  // namespace engine
